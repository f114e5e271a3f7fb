#include "hpgl/pause.h"

namespace xy::hpgl {

RunPause::RunPause(driver::Driver& driver, screen::Screen& screen, pc::Keys& keys,
                   PlotterMotion& motion, std::function<void(CarriagePlace paused)> manual_control,
                   RunNotes notes)
    : driver_(driver),
      screen_(screen),
      keys_(keys),
      motion_(motion),
      manual_control_(std::move(manual_control)),
      notes_(notes),
      outer_gate_(driver.move_gate),
      outer_listener_(driver.pulse_listener()) {
  driver_.move_gate = this;
  // Text printing's pause waits for the glyph stroke under way, short and
  // without a note: only a drawing run looks inside its moves.
  if (notes_ == RunNotes::kShown) driver_.set_pulse_listener(this);
}

RunPause::~RunPause() {
  driver_.move_gate = outer_gate_;
  if (notes_ == RunNotes::kShown) driver_.set_pulse_listener(outer_listener_);
}

void RunPause::between_pulses() {
  if (pausing_) return;  // the pause's own moves, manual control's among them
  while (const auto code = keys_.take_waiting_key()) {
    const char character = pc::upper_character(*code);
    if (character == 'Z' && !stop_asked_) {
      stop_asked_ = true;
      note(screen::RunNote::kStopAfterCommand);
    } else if (character == ' ' && !pause_pending_) {
      pause_pending_ = true;
      note(screen::RunNote::kPauseAfterMove);
    }
  }
}

void RunPause::note(screen::RunNote note) {
  if (notes_ == RunNotes::kNone) return;
  rows_.show_note(note);
  note_shown_ = true;
}

void RunPause::clear_note() {
  if (!note_shown_) return;
  rows_.clear_note();
  note_shown_ = false;
}

void RunPause::before_move() {
  if (pausing_) return;
  bool pause_asked = pause_pending_;
  pause_pending_ = false;
  while (const auto code = keys_.take_waiting_key()) {
    const char character = pc::upper_character(*code);
    if (character == 'Z') {
      stop_asked_ = true;
      note(screen::RunNote::kStopAfterCommand);
    } else if (character == ' ') {
      pause_asked = true;
    }
  }
  if (!pause_asked) return;
  note(screen::RunNote::kPauseAfterMove);
  if (pause() == Outcome::kGoOn) return;
  // The move this gate stood before is not made (the run tells its
  // dialect: Dialect::ended_between_moves).
  throw StoppedAtPause{};
}

bool RunPause::pending_pause_ends_run() {
  if (!pause_pending_) return false;
  pause_pending_ = false;
  return pause() == Outcome::kStop;
}

bool RunPause::cancel_key(std::uint16_t code) {
  const char character = pc::upper_character(code);
  if (character == 'Z') return true;
  if (character != ' ') return false;
  return pause() == Outcome::kStop;
}

RunPause::Outcome RunPause::pause() {
  struct Pausing {
    bool& flag;
    explicit Pausing(bool& f) : flag(f) { flag = true; }
    ~Pausing() { flag = false; }
  } pausing(pausing_);
  const bool pen_was_down = driver_.lift_pen_where_it_stands();
  clear_note();
  rows_.show_pause_prompt();
  const char character = pc::upper_character(keys_.read_key());
  rows_.clear_pause_prompt();
  if (character == 'Z') return Outcome::kStop;
  if (character == 'R' && manual_control_) visit_manual_control();
  if (pen_was_down) driver_.lower_pen_where_it_stands();
  if (stop_asked_) note(screen::RunNote::kStopAfterCommand);
  return Outcome::kGoOn;
}

// Manual control from the paused place, with the pen line up (the pen was
// lifted for the pause); then the pen travels up back there and the run's
// pen line comes back. The run's own idea of the pen's place is not
// touched.
void RunPause::visit_manual_control() {
  const std::uint8_t run_pen_bits = driver_.state().pen_bits;
  const CarriagePlace paused = motion_.carriage();
  driver_.set_pen_line(0);
  manual_control_(paused);
  screen_.set_auto_lamp(false);  // the run is not over

  driver_.lift_pen_where_it_stands();
  driver_.set_pen_line(0);
  motion_.plot_to(plot_position_of(paused.x), plot_position_of(paused.y));
  driver_.set_pen_line(run_pen_bits);
}

}  // namespace xy::hpgl
