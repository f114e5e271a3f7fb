// The xy4140 dialect's side of a drawing run: one command text read, then
// executed; the commands left counted by reading them; a copy for a
// rehearsal, and the state of one taken over at a start part way.

#include <string>

#include "hpgl/numbers.h"
#include "hpgl/plotter_motion.h"
#include "hpgl/xy4140/interpreter.h"

namespace xy::hpgl::xy4140 {

bool Interpreter::next_command() {
  state.cmd_buf[0] = '\0';
  state.cmd_length = 0;
  state.cmd_too_long = false;
  return read_command() == 0;
}

void Interpreter::execute_command() {
  report_->command_executed();
  dispatch_command();
}

// The move under way was not made: where the interpreter already took its
// end as the pen's position, the pen's position is the plotter's again, so
// that manual control and the next run start from where the pen is.
void Interpreter::ended_between_moves(CarriagePlace carriage) {
  if (round_to_step(state.plot_x) == static_cast<std::int16_t>(carriage.x) &&
      round_to_step(state.plot_y) == static_cast<std::int16_t>(carriage.y))
    return;
  state.plot_x = plot_position_of(carriage.x);
  state.plot_y = plot_position_of(carriage.y);
}

std::uint64_t Interpreter::count_commands_left() {
  const auto kept_buf = state.cmd_buf;
  const std::size_t kept_length = state.cmd_length;
  const bool kept_too_long = state.cmd_too_long;
  std::uint64_t left = 0;
  while (next_command()) ++left;
  state.cmd_buf = kept_buf;
  state.cmd_length = kept_length;
  state.cmd_too_long = kept_too_long;
  return left;
}

std::unique_ptr<Dialect> Interpreter::copy_over(PenMotion& motion, CommandReport& report) const {
  auto copy = std::make_unique<Interpreter>(motion, report, plot_file_);
  copy->state = state;
  copy->bytes_read_ = bytes_read_;
  return copy;
}

void Interpreter::take_state_of(const Dialect& rehearsed) {
  const auto& followed = dynamic_cast<const Interpreter&>(rehearsed);
  state = followed.state;
  bytes_read_ = followed.bytes_read_;
}

void Interpreter::take_pen_place(const PenPlace& place) {
  state.plot_x = place.x;
  state.plot_y = place.y;
  state.pen_state = place.pen_state;
}

}  // namespace xy::hpgl::xy4140
