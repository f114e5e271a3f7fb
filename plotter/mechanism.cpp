/*
 * Handles what interrupts a plain run of steps: pen changes, corners, lost steps and the end of a
 * paced line. A line begun is held by pointer, so it must outlive the call that ends or abandons
 * it.
 */
#include "plotter/mechanism.h"

#include <cstdlib>

namespace xy::plotter {

Mechanism::Mechanism(Travel travel, StepPoint power_on) : travel_(travel) {
  // Negative travel becomes 0, since std::clamp below needs its upper bound no less than 0.
  travel_.width = std::max(travel_.width, 0);
  travel_.height = std::max(travel_.height, 0);
  at_.x = std::clamp(power_on.x, 0, travel_.width);
  at_.y = std::clamp(power_on.y, 0, travel_.height);
  meant_ = at_;
}

void Mechanism::end_line() {
  const driver::StepLine* line = line_;
  line_ = nullptr;
  if (line && pen_down_ && listener_) listener_->went_straight(line_from_, at_, *line);
}

void Mechanism::abandon_line() {
  const driver::StepLine* line = line_;
  line_ = nullptr;
  if (!line || !pen_down_ || !listener_) return;
  // The line loses no step and never reverses on an axis, so distance equals steps made: (10,10)
  // to (13,12) gives 5.
  const auto passed =
      static_cast<std::uint32_t>(std::abs(at_.x - line_from_.x) + std::abs(at_.y - line_from_.y));
  listener_->tell_corners(line_from_, *line, passed);
}

void Mechanism::change_pen(bool pen_down) {
  pen_down_ = pen_down;
  bounds_.add(meant_);
  if (listener_) listener_->pen_changed(at_, pen_down);
}

void Mechanism::corner() {
  // Runs before the step is taken, so meant_ is still the corner itself.
  bounds_.add(meant_);
  // Within a paced line only its first corner is told at once.
  if (listener_ && !(line_ && at_ != line_from_)) listener_->turned(at_);
}

void Mechanism::lose(std::uint8_t code, std::uint32_t count) {
  // Only Y- steps count as homing; others lost meanwhile are reported as usual.
  if (code == 0 && homing_) {
    homing_steps_ += count;
    return;
  }
  (code & driver::kAxisXBit ? lost_x_ : lost_y_) += count;
  if (listener_) listener_->step_lost(at_, code, count);
}

}  // namespace xy::plotter
