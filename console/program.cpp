/*
 * Builds the subsystems over one another, chooses the dialect a drawing run reads and carries the
 * operator's session. start_up comes first: it takes the keyboard, paints the screen and
 * initializes the plotter. menu_loop then runs one action at a time to its end, and shut_down
 * gives the keyboard and the screen back. The actions share the open file, the driver and the
 * screen through this object; a drawing goes from key S through start_drawing and run_drawing to
 * whatever dialect_ points at.
 */
#include "console/program.h"

namespace xy::console {

// Members are built in the order program.h declares them, whatever the order here: driver, screen
// and checkpoint must stay declared ahead of motion, and motion and report ahead of the
// interpreters.
Program::Program(driver::Port& port, pc::ScreenModel& screen_model,
                 pc::Keys& keys)
    : driver(port),
      screen(screen_model),
      checkpoint(driver, screen, keys),
      motion(driver, screen, keys, checkpoint),
      report(screen),
      interpreter(motion, report, plot_file),
      hpgl_dialect(motion, report, plot_file),
      plan_stage(motion, report, plot_file),
      drawing_run(plot_file, driver, screen, keys, checkpoint, motion, report),
      port_(port),
      keys_(keys) {
  checkpoint.manual_control = [this](hpgl::CarriagePlace paused) { manual_control_at_pause(paused); };
}

// The name is tested first, so a plan given with the xy4140 dialect has no effect.
void Program::choose_dialect(input::DialectName name, const std::optional<hpgl::PlanSettings>& plan) {
  if (name == input::DialectName::kXy4140) {
    dialect_ = &interpreter;
  } else if (plan) {
    plan_stage.settings = *plan;
    dialect_ = &plan_stage;
  } else {
    dialect_ = &hpgl_dialect;
  }
}

void Program::set_travel(hpgl::hpgl::TravelSteps travel) {
  hpgl_dialect.travel = travel;
  // The plan stage holds limits of its own, so both are set and the travel holds whichever of the
  // two a run reads.
  plan_stage.travel() = travel;
}

void Program::paint_main_screen() {
  screen.draw_box(1, 1, 80, 25, screen::kBlue, screen::kWhite, screen::kDoubleFrame);
  screen.put_text_at(28, 3, "PROGRAM OVLADANI PLOTRU");
  screen.put_text_at(36, 4, "XY 4140");
  screen.put_text_at(31, 5, kVersionLine);

  screen.show_up_indicator(screen::kIndicatorBackground, screen::kIndicatorForeground);
  screen.show_down_indicator(screen::kIndicatorBackground, screen::kIndicatorForeground);
  screen.show_left_indicator(screen::kIndicatorBackground, screen::kIndicatorForeground);
  screen.show_right_indicator(screen::kIndicatorBackground, screen::kIndicatorForeground);
  screen.show_pen_up_indicator(screen::kIndicatorBackground, screen::kIndicatorForeground);
  screen.show_pen_down_indicator(screen::kIndicatorBackground, screen::kIndicatorForeground);

  screen.draw_box(14, 11, 19, 13, screen::kBlue, screen::kWhite, screen::kSingleFrame);
  screen.draw_box(59, 11, 65, 13, screen::kBlue, screen::kWhite, screen::kSingleFrame);

  screen.set_window(1, 1, 80, 25);
  screen.set_auto_lamp(true);
  screen.set_rucne_lamp(false);

  screen.put_text_at(10, 8, "Nazev souboru: ");
  screen.put_text_at(25, 8, console.file_name.substr(0, 12));

  static constexpr const char* kMenu[] = {"Inicializace",   "Jmeno souboru", "Start kresleni",
                                          "Zrus kresleni",  "Rucni ovladani", "Tisk textu",
                                          "Konec programu"};
  for (int i = 0; i < 7; ++i) screen.put_text_at(10, 14 + i, kMenu[i]);
  screen.set_foreground(screen::kLightRed);
  // The first letters, I J S Z R T K, are painted over in light red as the keys to press. Z has no
  // case in menu_loop: at the menu it does nothing.
  for (int i = 0; i < 7; ++i) screen.put_char_at(10, 14 + i, static_cast<std::uint8_t>(kMenu[i][0]));
  screen.set_foreground(screen::kWhite);
}

void Program::start_up(const char* first_argument) {
  driver.set_text_mode(0);
  screen.cursor_shape(pc::kCursorHidden);
  keys_.install_kbd_hook();
  paint_main_screen();
  initialize_plotter();
  interpreter.set_label_term(3);
  if (first_argument) select_file(0, first_argument);
}

void Program::menu_loop() {
  for (;;) {
    console.at_menu = true;
    const std::uint16_t code = keys_.read_key();
    // When read_key leaves by an exception this line is not reached, so at_menu stays true and
    // tells an end at the menu from one inside an action.
    console.at_menu = false;
    const char character = pc::upper_character(code);
    bool acted = true;
    switch (character) {
      case 'I': initialize_plotter(); break;
      case 'J': select_file(1, console.file_name); break;
      case 'R': manual_control(); break;
      case 'S': start_drawing(); break;
      case 'T': print_text(); break;
      default: acted = false; break;
    }
    // K and Esc take the default case, so they end the loop without a call of after_action.
    if (acted && after_action) after_action();
    if (character == 'K' || character == 0x1B) return;
  }
}

void Program::run_drawing() { drawing_run.run(*dialect_); }

void Program::start_drawing() {
  run_drawing();
  // The run found its input empty at once; the operator is told why, on
  // the row of the run's own reports, which the run has just cleared.
  if (!plot_file.is_open()) {
    status_rows.show_no_file();
    console.no_file_notice = true;
  }
}

void Program::shut_down() {
  screen.cursor_shape(pc::kCursorShown);
  keys_.restore_kbd_vector();
  screen.set_window(1, 1, 80, 25);
  screen.set_foreground(screen::kLightGrey);
  screen.set_background(screen::kBlack);
  screen.clear_window();
}

}  // namespace xy::console
