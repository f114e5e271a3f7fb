/*
 * Moves the carriage along a whole straight line in one go when no step can be lost, and otherwise
 * refuses so that the caller can send the pulses singly. For lines sent pulse by pulse, it settles
 * at the end what the listener is told: the whole line, or the corners passed when it stops early.
 */
#include "platform/plotter/mechanism.h"

#include <cstdlib>

namespace xy::platform {

Mechanism::Mechanism(Travel travel, StepPoint power_on) : travel_(travel) {
  travel_.width = std::max(travel_.width, 0);
  travel_.height = std::max(travel_.height, 0);
  at_.x = std::clamp(power_on.x, 0, travel_.width);
  at_.y = std::clamp(power_on.y, 0, travel_.height);
  meant_ = at_;
}

bool Mechanism::can_follow_at_once(const driver::StepLine& line) const {
  if ((line.major_byte | line.minor_byte | last_) & driver::kStrobeBit) return false;
  if ((line.major_byte ^ line.minor_byte) & driver::kPenBit) return false;
  // Two codes on one axis could run out and back, and the end alone would not show the farthest
  // place.
  if (line.minor > 0 && !((line.major_byte ^ line.minor_byte) & driver::kAxisXBit)) return false;
  StepPoint end = at_;
  step_place(end, line.major_byte, line.major);
  step_place(end, line.minor_byte, line.minor);
  return end.x >= 0 && end.x <= travel_.width && end.y >= 0 && end.y <= travel_.height;
}

bool Mechanism::follow_at_once(const driver::StepLine& line) {
  if (line.major == 0) return true;
  if (!can_follow_at_once(line)) return false;
  const bool pen_down = (line.major_byte & driver::kPenBit) != 0;
  // The pen changes before the carriage moves, so the listener is given the line's starting place.
  if (pen_down != pen_down_) change_pen(pen_down);
  const StepPoint from = at_;
  const auto major_code = static_cast<std::uint8_t>(line.major_byte & driver::kStepCodeBits);
  if (major_code != code_) {
    code_ = major_code;
    if (pen_down_) corner();
  }
  move_by(line);
  last_ = line.last_byte();
  // The line may end on its minor code, and the next corner is judged against the last step made.
  code_ = static_cast<std::uint8_t>(last_ & driver::kStepCodeBits);
  if (pen_down_ && line.minor > 0) {
    // The corners within lie between the two ends, which the bounds hold.
    bounds_.add(meant_);
    if (listener_) listener_->went_straight(from, at_, line);
  }
  return true;
}

void Mechanism::end_line() {
  const driver::StepLine* line = line_;
  // Cleared first, so that later corners are reported again whatever happens below.
  line_ = nullptr;
  if (line && pen_down_ && listener_) listener_->went_straight(line_from_, at_, *line);
}

void Mechanism::abandon_line() {
  const driver::StepLine* line = line_;
  line_ = nullptr;
  if (!line || !pen_down_ || !listener_) return;
  // The line goes one way on each axis, so the distances add up to the steps made: from (10,10) to
  // (13,11) is 4.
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
  bounds_.add(meant_);
  // Within a paced line only its first corner is told at once.
  if (listener_ && !(line_ && at_ != line_from_)) listener_->turned(at_);
}

void Mechanism::move_by(const driver::StepLine& line) {
  const StepPoint before = at_;
  step_place(at_, line.major_byte, line.major);
  step_place(at_, line.minor_byte, line.minor);
  // Adds the distance instead of copying the place, which keeps any gap left by steps lost
  // earlier.
  meant_.x += at_.x - before.x;
  meant_.y += at_.y - before.y;
  ((line.major_byte & driver::kAxisXBit) ? steps_x_ : steps_y_) += line.major;
  ((line.minor_byte & driver::kAxisXBit) ? steps_x_ : steps_y_) += line.minor;
}

void Mechanism::lose(std::uint8_t code, std::uint32_t count) {
  // Only Y- steps count as homing. They are kept out of the losses and not reported.
  if (code == 0 && homing_) {
    homing_steps_ += count;
    return;
  }
  (code & driver::kAxisXBit ? lost_x_ : lost_y_) += count;
  if (listener_) listener_->step_lost(at_, code, count);
}

}  // namespace xy::platform
