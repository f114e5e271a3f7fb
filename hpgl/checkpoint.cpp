#include "hpgl/checkpoint.h"

#include "system/way_out.h"

namespace xy::hpgl {

void Checkpoint::act_on_requests() {
  if (const int signal = system::pending_stop_signal()) throw system::EmergencyStop{signal};
  if (const std::exception_ptr& failure = driver_.port_failure()) std::rethrow_exception(failure);
  if (suspender && system::take_suspend_request()) suspend_here();
}

// The pause's rule: the pen off the paper while the process stands still,
// and down again at the same place for the next move that draws.
void Checkpoint::suspend_here() {
  const bool lifted = driver_.lift_pen_where_it_stands();
  suspender->suspend();
  if (lifted) lowering_owed_ = true;
}

void Checkpoint::begin_action(RunNotes notes, RunObserver* observer) {
  state_ = MachineState::kDrawing;
  notes_ = notes;
  observer_ = observer;
  pause_pending_ = false;
  pulses_in_move_ = pulses_since_told_ = 0;
  // Text printing's pause waits for the glyph stroke under way, short and
  // without a note: only a drawing run looks at the keys inside its moves,
  // and text printing listens to the pulses only for its observer.
  if (notes_ == RunNotes::kShown || observer_) driver_.set_pulse_listener(this);
}

void Checkpoint::end_action() {
  clear_note();
  if (driver_.pulse_listener() == this) driver_.set_pulse_listener(nullptr);
  observer_ = nullptr;
  state_ = MachineState::kIdle;
}

void Checkpoint::note(screen::RunNote note) {
  if (notes_ == RunNotes::kNone) return;
  rows_.show_note(note);
  note_shown_ = true;
}

void Checkpoint::clear_note() {
  if (!note_shown_) return;
  rows_.clear_note();
  note_shown_ = false;
}

void Checkpoint::stop_after_command() {
  state_ = MachineState::kStopping;
  note(screen::RunNote::kStopAfterCommand);
}

void Checkpoint::between_pulses() {
  if (!watching()) return;  // the pause's own moves, manual control's among them
  ++pulses_in_move_;
  ++pulses_since_told_;
  if (notes_ == RunNotes::kNone) return;
  while (const auto code = keys_.take_waiting_key()) {
    const char character = pc::upper_character(*code);
    if (character == 'Z' && state_ != MachineState::kStopping) {
      stop_after_command();
    } else if (character == ' ' && !pause_pending_) {
      pause_pending_ = true;
      note(screen::RunNote::kPauseAfterMove);
    }
  }
}

// The count goes on over short moves, so that a label's glyph strokes or a
// circle's chords are told of as often as one long move is.
void Checkpoint::inside_wait() {
  if (pulses_since_told_ < RunObserver::kPulsesPerLook || !observer_ || !watching()) return;
  pulses_since_told_ = 0;
  observer_->pulses_made(pulses_in_move_);
}

void Checkpoint::before_move() {
  pulses_in_move_ = 0;
  act_on_pending_stop();
  if (watching()) look_at_keys();
  settle_lowering();
}

void Checkpoint::look_at_keys() {
  bool pause_asked = pause_pending_;
  pause_pending_ = false;
  while (const auto code = keys_.take_waiting_key()) {
    const char character = pc::upper_character(*code);
    if (character == 'Z') {
      stop_after_command();
    } else if (character == ' ') {
      pause_asked = true;
    }
  }
  if (!pause_asked) return;
  note(screen::RunNote::kPauseAfterMove);
  // Z at the pause: the move this checkpoint stands before is not made.
  if (pause() == Outcome::kStop) throw StoppedAtPause{};
}

void Checkpoint::settle_lowering() {
  if (!lowering_owed_) return;
  lowering_owed_ = false;
  if (driver_.state().pen_bits & driver::kPenBit) driver_.lower_pen_where_it_stands();
}

void Checkpoint::pen_line_set() { lowering_owed_ = false; }

bool Checkpoint::between_commands() {
  act_on_pending_stop();
  // A pause the space asked for inside the last move of the command.
  if (pause_pending_) {
    pause_pending_ = false;
    if (pause() == Outcome::kStop) return true;
  }
  if (keys_.key_waiting()) {
    const char character = pc::upper_character(keys_.read_key());
    if (character == 'Z') return true;
    if (character == ' ' && pause() == Outcome::kStop) return true;
  }
  return state_ == MachineState::kStopping;
}

void Checkpoint::at_hold_pass() { act_on_pending_stop(); }

void Checkpoint::at_rest() { act_on_pending_stop(); }

}  // namespace xy::hpgl
