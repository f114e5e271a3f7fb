// The pause of a drawing run or text printing, made at its checkpoint
// (checkpoint.h): the pen lifted where it stands, the prompt on row 23, a
// key; Z ends the action, R visits manual control, any key goes on, the pen
// to be lowered again at the same place when the next move draws.

#include "hpgl/checkpoint.h"

namespace xy::hpgl {

Checkpoint::Outcome Checkpoint::pause() {
  const MachineState running = state_;
  state_ = MachineState::kPaused;
  // A pen an earlier pause lifted is down as far as the run knows.
  const bool pen_was_down = driver_.lift_pen_where_it_stands() || lowering_owed_;
  clear_note();
  rows_.show_pause_prompt();
  const char character = pc::upper_character(keys_.read_key());
  rows_.clear_pause_prompt();
  if (character == 'Z') {
    // The pen stays up, as the run leaves it.
    state_ = MachineState::kStopping;
    lowering_owed_ = false;
    return Outcome::kStop;
  }
  if (character == 'R' && manual_control) {
    state_ = MachineState::kManual;
    manual_control(CarriagePlace{driver_.state().drv_x, driver_.state().drv_y});
  }
  state_ = running;
  lowering_owed_ = pen_was_down;
  if (state_ == MachineState::kStopping) note(screen::RunNote::kStopAfterCommand);
  return Outcome::kGoOn;
}

}  // namespace xy::hpgl
