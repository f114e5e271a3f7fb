#include "driver/driver.h"

namespace xy::driver {

void Driver::pit_delay(std::uint16_t count) {
  counters.wait_periods += timer_wait_periods(count);
  port_.wait(count);
}

// The byte, the step delay, strobe high, strobe low: one call to the port,
// which may do the four at once. A pulse the port cut (a stop asked for
// during it, a failed port) is not counted.
void Driver::step_pulse(std::uint8_t code) {
  const auto byte = static_cast<std::uint8_t>(code | state_.pen_bits);
  counters.wait_periods += timer_wait_periods(settings_.step_delay);
  if (port_.step_pulses(byte, settings_.step_delay, 1) == MoveEnd::kCut) return;
  if (code & kAxisXBit)
    ++counters.pulses_x;
  else
    ++counters.pulses_y;
}

void Driver::drv_step(std::uint16_t code) { step_pulse(static_cast<std::uint8_t>(code & 0xFF)); }

void Driver::set_speeds(std::uint16_t step_delay, std::uint16_t pen_delay) {
  settings_.step_delay = step_delay;
  settings_.pen_delay = pen_delay;
}

void Driver::set_step_delay(std::uint16_t step_delay) { settings_.step_delay = step_delay; }

void Driver::take_state(const Settings& settings, const DriverState& state) {
  settings_ = settings;
  state_ = state;
}

void Driver::drv_set_position(std::uint16_t x, std::uint16_t y) {
  state_.drv_x = x;
  state_.drv_y = y;
}

void Driver::drv_pen(std::uint16_t pen) {
  state_.pen_bits = static_cast<std::uint8_t>(pen & 0xFF);
  ++counters.pen_commands;
  port_.write_data(state_.pen_bits);
  pit_delay(settings_.pen_delay);
}

bool Driver::lift_pen_where_it_stands() {
  const std::uint8_t byte = port_.read_data();
  if ((byte & kPenBit) == 0) return false;
  port_.write_data(static_cast<std::uint8_t>(byte & ~kPenBit));
  pit_delay(settings_.pen_delay);
  return true;
}

void Driver::lower_pen_where_it_stands() {
  port_.write_data(static_cast<std::uint8_t>(port_.read_data() | kPenBit));
  pit_delay(settings_.pen_delay);
}

void Driver::drv_move_to(std::uint16_t x, std::uint16_t y) {
  const std::uint16_t old_x = state_.drv_x;
  const std::uint16_t old_y = state_.drv_y;
  state_.drv_x = x;
  state_.drv_y = y;

  std::uint16_t dx, dy;
  if (x >= old_x) {
    dx = static_cast<std::uint16_t>(x - old_x);
    state_.x_step_code = kXUp;
  } else {
    dx = static_cast<std::uint16_t>(old_x - x);
    state_.x_step_code = kXDown;
  }
  if (y >= old_y) {
    dy = static_cast<std::uint16_t>(y - old_y);
    state_.y_step_code = kYUp;
  } else {
    dy = static_cast<std::uint16_t>(old_y - y);
    state_.y_step_code = kYDown;
  }

  if (dx == 0 && dy == 0) {
    // The only read of the port: the pen bit is replaced, every other line
    // goes back as it was, and the pen delay is waited even with no change.
    const auto byte = static_cast<std::uint8_t>((port_.read_data() & ~kPenBit) |
                                                (state_.pen_bits & kPenBit));
    port_.write_data(byte);
    pit_delay(settings_.pen_delay);
    return;
  }

  state_.major_is_y = dx >= dy ? 0 : 1;
  const std::uint16_t major = state_.major_is_y ? dy : dx;
  const std::uint16_t minor = state_.major_is_y ? dx : dy;
  const std::uint8_t major_code = state_.major_is_y ? state_.y_step_code : state_.x_step_code;
  const std::uint8_t minor_code = state_.major_is_y ? state_.x_step_code : state_.y_step_code;

  // The error term starts at (major - 1) / 2 and stays within 0 .. major - 1;
  // each major step takes minor from it, and a borrow below zero is paid
  // back at once with a step of the minor axis (driver/step_line.h). The
  // port gets the whole move and makes its runs: the same pulses in the
  // same order as one step after the other.
  StepLine line;
  line.major_byte = static_cast<std::uint8_t>(major_code | state_.pen_bits);
  line.minor_byte = static_cast<std::uint8_t>(minor_code | state_.pen_bits);
  line.major = major;
  line.minor = minor;
  line.first_error = static_cast<std::uint16_t>(static_cast<std::uint16_t>(major - 1) >> 1);
  // A move cut short is not counted: the run it belongs to ends after it.
  if (port_.step_line(line, settings_.step_delay) == MoveEnd::kCut) return;

  counters.wait_periods +=
      (std::uint64_t{dx} + dy) * timer_wait_periods(settings_.step_delay);
  counters.pulses_x += dx;
  counters.pulses_y += dy;
}

}  // namespace xy::driver
