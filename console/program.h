#pragma once
// The program: the one object that owns the state of every subsystem for the
// whole run, built over the platform services it uses. Its operations are the
// operator console's: start-up, the menu loop, shut-down, and the actions of
// the menu keys.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "driver/driver.h"
#include "driver/port.h"
#include "hpgl/checkpoint.h"
#include "hpgl/command_report.h"
#include "hpgl/dialect.h"
#include "hpgl/hpgl/interpreter.h"
#include "hpgl/plan_stage.h"
#include "hpgl/plotter_motion.h"
#include "hpgl/run.h"
#include "hpgl/run_report.h"
#include "hpgl/xy4140/interpreter.h"
#include "input/command_line.h"
#include "pc/keys.h"
#include "pc/screen_model.h"
#include "screen/screen.h"
#include "screen/status_rows.h"
#include "system/input_file.h"
#include "system/jog_clock.h"

namespace xy::console {

// The version line of the main screen (column 31, row 5).
inline constexpr const char* kVersionLine = "verze " XY4140_VERSION " pro Linux";

struct ConsoleState {
  // The selected name, held whole; the field at 25, 8 shows what fits in its
  // 12 cells. 12 spaces until a name is set.
  std::string file_name = "            ";
  // The menu is waiting for a key (what a used-up key script ends at).
  bool at_menu = false;
  // Row 21 says that S found no open file; the next file opened erases it.
  bool no_file_notice = false;
};

// The name file selection opens for `name`: ".hpg" appended when its last
// part (after the last '/') holds no '.'; a name ending in '/' is left as it
// is.
std::string with_default_extension(std::string name);

class Program {
 public:
  Program(driver::Port& port, pc::ScreenModel& screen_model, pc::Keys& keys);
  Program(const Program&) = delete;  // the run calls back into this one
  Program& operator=(const Program&) = delete;

  system::InputFile plot_file;
  driver::Driver driver;
  screen::Screen screen;
  screen::StatusRows status_rows{screen};
  // Where the operator's requests are acted on, between two moves.
  hpgl::Checkpoint checkpoint;
  // The plotter side of pen motion, which every part of the program moves
  // the pen through.
  hpgl::PlotterMotion motion;
  // The counts of the commands read, the unknown ones, the lines for
  // standard error.
  hpgl::CommandReport report;
  // The two dialects, and the plan stage over the hpgl dialect's drawing;
  // choose_dialect says which one a drawing run reads.
  hpgl::xy4140::Interpreter interpreter;
  hpgl::hpgl::Interpreter hpgl_dialect;
  hpgl::PlanStage plan_stage;
  // Menu key S's run, the same for both dialects.
  hpgl::DrawingRun drawing_run;
  ConsoleState console;
  // Called after each menu action (I, J, S, R, T) has run to its end.
  std::function<void()> after_action;
  // Told how text printing goes (the drawing run's is drawing_run.observer);
  // none: null. Not owned.
  hpgl::RunObserver* text_observer = nullptr;

  // Start-up up to the menu loop: the main screen, the plotter's
  // initialization, label_term, and the file named by `first_argument`
  // (nullptr: none).
  void start_up(const char* first_argument);
  // One key per action until K or Esc.
  void menu_loop();
  // Cursor shown, keyboard given back, the screen blank light grey on black.
  void shut_down();

  // The dialect drawing runs read from now on (the xy4140 dialect until
  // chosen); the one place the choice is made. The hpgl dialect with
  // `plan` is read through the plan stage, placed and ordered as it says.
  void choose_dialect(input::DialectName name, const std::optional<hpgl::PlanSettings>& plan = std::nullopt);
  // The plotter's travel, the hpgl dialect's hard-clip limits.
  void set_travel(hpgl::hpgl::TravelSteps travel);
  hpgl::Dialect& dialect() { return *dialect_; }
  const hpgl::Dialect& dialect() const { return *dialect_; }

  // A drawing run of the open file in the chosen dialect.
  void run_drawing();
  void initialize_plotter();
  void set_default_delays();
  // prompt 1: ask the operator first; otherwise try `name` first. Returns
  // only with plot_file open.
  void select_file(int prompt, const std::string& name);
  void edit_file_name();
  // Menu key R: manual control from where the interpreter takes the pen
  // to stand; the interpreter is told where it leaves it.
  void manual_control();
  // Manual control from `place`, which follows the pen's place and pen
  // state as the keys change them.
  void manual_control_from(hpgl::xy4140::PenPlace& place);
  // R at a pause: manual control from the paused place, then back there.
  void manual_control_at_pause(hpgl::CarriagePlace paused);
  void print_text();
  // Menu key S: the drawing run of the open file; with none open, the run
  // finds its input empty and row 21 says that no file is open.
  void start_drawing();

  pc::Keys& keys() { return keys_; }

  // Paces the passes of manual control's hold loops; nullptr (a key script)
  // leaves them unpaced. The pacer is not owned.
  void set_jog_pacer(system::JogPacer* pacer) { jog_pacer_ = pacer; }
  system::JogPacer* jog_pacer() const { return jog_pacer_; }

 private:
  void paint_main_screen();

  driver::Port& port_;
  pc::Keys& keys_;
  hpgl::Dialect* dialect_ = &interpreter;
  system::JogPacer* jog_pacer_ = nullptr;
};

}  // namespace xy::console
