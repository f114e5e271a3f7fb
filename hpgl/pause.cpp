#include "hpgl/pause.h"

#include "hpgl/xy4140/interpreter.h"
#include "hpgl/numbers.h"

namespace xy::hpgl {
namespace {

// A driver position as the float plot position that rounds to it.
float plot_position_of(std::uint16_t steps) {
  return static_cast<float>(static_cast<std::int16_t>(steps));
}

}  // namespace

RunPause::RunPause(xy4140::Interpreter& interpreter, driver::Driver& driver, screen::Screen& screen,
                   pc::Keys& keys, RunNotes notes)
    : interpreter_(interpreter),
      driver_(driver),
      screen_(screen),
      keys_(keys),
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
  // The move this gate stood before is not made: where the interpreter
  // already took its end as the pen's position, the pen's position is the
  // plotter's again, so that manual control and the next run start from
  // where the pen is.
  if (notes_ == RunNotes::kShown) {
    auto& state = interpreter_.state;
    if (round_to_step(state.plot_x) != static_cast<std::int16_t>(driver_.state().drv_x) ||
        round_to_step(state.plot_y) != static_cast<std::int16_t>(driver_.state().drv_y)) {
      state.plot_x = plot_position_of(driver_.state().drv_x);
      state.plot_y = plot_position_of(driver_.state().drv_y);
    }
  }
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
  if (character == 'R' && interpreter_.manual_control) visit_manual_control();
  if (pen_was_down) driver_.lower_pen_where_it_stands();
  if (stop_asked_) note(screen::RunNote::kStopAfterCommand);
  return Outcome::kGoOn;
}

// Manual control from the paused place, which it takes as the pen's
// position; then the pen travels up back there, and the run's own position,
// pen state and pen line come back.
void RunPause::visit_manual_control() {
  auto& state = interpreter_.state;
  const float run_x = state.plot_x, run_y = state.plot_y;
  const char run_pen_state = state.pen_state;
  const std::uint8_t run_pen_bits = driver_.state().pen_bits;
  const std::uint16_t paused_x = driver_.state().drv_x, paused_y = driver_.state().drv_y;

  state.plot_x = plot_position_of(paused_x);
  state.plot_y = plot_position_of(paused_y);
  state.pen_state = 'U';  // lifted for the pause
  driver_.set_pen_line(0);
  interpreter_.manual_control();
  screen_.set_auto_lamp(false);  // the run is not over

  driver_.lift_pen_where_it_stands();
  driver_.set_pen_line(0);
  interpreter_.plot_to(plot_position_of(paused_x), plot_position_of(paused_y));
  driver_.set_pen_line(run_pen_bits);
  state.plot_x = run_x;
  state.plot_y = run_y;
  state.pen_state = run_pen_state;
}

}  // namespace xy::hpgl
