#pragma once
// The plotter's mechanism as the port bytes drive it: one step of the
// selected axis (kAxisXBit: X, else Y) in the direction of kDirectionBit at
// every rising edge of the strobe (kStrobeBit); the pen follows kPenBit at
// every byte. This is the simulated plotter, and what the drawing and the
// summary observe of any plotter.
//
// The carriage moves within its travel: 0 to width steps on X, 0 to height
// steps on Y, measured from the end stops at the lower left (one step is
// 0.1 mm). A step that would take it past an end stop is lost, as on the
// machine: the motor turns, the carriage stays. While the initialization
// runs the Y axis into its stop (homing), the steps lost there are counted
// apart, since that run is meant to end at the stop.
//
// Beside the carriage's real place the mechanism keeps the place the
// program means it to be at: every step moves it, lost ones too. The two
// part when steps are lost, and meet again when the initialization
// declares the carriage's place anew (at the end of homing). The drawing's
// bounds are reckoned in that meant place, so that a drawing too large for
// the travel shows as such; the picture follows the real place.
//
// The work per step is kept to a few compares: a path between two changes
// of the step code is straight, so the listener and the bounds are told
// only of those corners and of pen changes, never of each step. A whole
// straight move (StepLine) that stays within the travel is followed in
// closed form: its corners lie on a staircase along the straight line
// between its ends, and the listener is told of that line instead of each
// corner (follow_at_once). A paced move comes pulse by pulse between
// begin_line and end_line, and the listener is told of it the same way.

#include <algorithm>
#include <cstdint>

#include "driver/port.h"
#include "driver/step_line.h"
#include "plotter/mechanism_listener.h"
#include "plotter/step_point.h"

namespace xy::plotter {

class Mechanism {
 public:
  // `power_on` is where the carriage stands when the plotter is switched
  // on; it is kept within the travel.
  explicit Mechanism(Travel travel = {}, StepPoint power_on = {});

  void set_listener(MechanismListener* listener) { listener_ = listener; }
  // The initialization's run into the Y stop starts (true) or ends; at its
  // end the meant place is the real one again.
  void set_homing(bool homing) {
    homing_ = homing;
    if (!homing) meant_ = at_;
  }

  // One byte on the data register.
  void on_byte(std::uint8_t byte) {
    const bool rising = (byte & driver::kStrobeBit) && !(last_ & driver::kStrobeBit);
    const bool pen_down = (byte & driver::kPenBit) != 0;
    if (pen_down != pen_down_) change_pen(pen_down);
    last_ = byte;
    if (rising) steps(byte & driver::kStepCodeBits, 1);
  }
  // The three bytes of a step pulse: `byte`, then `byte` with the strobe
  // set, then `byte` again.
  void on_pulse(std::uint8_t byte) { on_pulses(byte, 1); }
  // `count` pulses of `byte` in a row (each `byte`, `byte` with the strobe
  // set, `byte` again), at once: a straight run of steps. The same as
  // on_byte for each byte, in fewer compares.
  void on_pulses(std::uint8_t byte, std::uint32_t count) {
    if ((byte | last_) & driver::kStrobeBit) {
      for (std::uint32_t i = 0; i < count; ++i) {
        on_byte(byte);
        on_byte(static_cast<std::uint8_t>(byte | driver::kStrobeBit));
        on_byte(byte);
      }
      return;
    }
    const bool pen_down = (byte & driver::kPenBit) != 0;
    if (pen_down != pen_down_) change_pen(pen_down);
    last_ = byte;
    if (count > 0) steps(byte & driver::kStepCodeBits, count);
  }

  // True when `line` can be followed at once: no strobe bit about, one pen
  // for all its pulses, its two step codes on the two axes, and its end
  // within the travel (a move is monotone on each axis, so no step of it
  // is lost).
  bool can_follow_at_once(const driver::StepLine& line) const;
  // The pulses of a whole straight move: the same as on_pulses for each of
  // its runs, in closed form when it can be followed so.
  void on_line(const driver::StepLine& line) {
    if (!follow_at_once(line))
      line.for_each_run([this](std::uint8_t byte, std::uint32_t count) { on_pulses(byte, count); });
  }
  // The pulses of `line` in closed form when it can be followed so
  // (can_follow_at_once): true. False when it cannot, with nothing done.
  bool follow_at_once(const driver::StepLine& line);

  // The pulses of `line` come next one by one (paced): while they come the
  // listener is not told of the corners within, and end_line tells it of
  // the whole line instead, so that it sees a paced move as it sees one
  // taken at once. A line that would lose steps is told corner by corner.
  void begin_line(const driver::StepLine& line) {
    line_ = can_follow_at_once(line) && line.minor > 0 ? &line : nullptr;
    line_from_ = at_;
  }
  // The pulses of the line begun have all come.
  void end_line();
  // The line begun ends early (a stop after a pulse): the corners passed
  // so far are told one by one, as they would have been without it.
  void abandon_line();

  // The carriage's real place, and the place the program means.
  StepPoint position() const { return at_; }
  StepPoint meant_position() const { return meant_; }
  bool pen_down() const { return pen_down_; }
  const Travel& travel() const { return travel_; }
  // Strobes per axis, lost ones included.
  std::uint64_t steps_x() const { return steps_x_; }
  std::uint64_t steps_y() const { return steps_y_; }
  // Steps lost at the end stops, homing apart.
  std::uint64_t lost_x() const { return lost_x_; }
  std::uint64_t lost_y() const { return lost_y_; }
  std::uint64_t homing_steps() const { return homing_steps_; }

  // The meant places of every pen-down stroke since the last clear_bounds:
  // the drawing's bounds.
  StepBounds drawing_bounds() const {
    StepBounds bounds = bounds_;
    if (pen_down_) bounds.add(meant_);
    return bounds;
  }
  // Starts the bounds afresh (with the pen's place, when it is down).
  void clear_bounds() {
    bounds_ = StepBounds{};
    if (pen_down_) bounds_.add(meant_);
  }

 private:
  [[gnu::noinline]] void change_pen(bool pen_down);
  [[gnu::noinline]] void corner();
  [[gnu::noinline]] void lose(std::uint8_t code, std::uint32_t count);
  // The steps of a line that follows at once.
  void move_by(const driver::StepLine& line);

  // `count` steps of one step code; those past the end stop are lost.
  [[gnu::always_inline]] void steps(std::uint8_t code, std::uint32_t count) {
    if (code != code_) {
      code_ = code;
      if (pen_down_) corner();
    }
    const auto n = static_cast<std::int32_t>(count);  // at most 65535
    std::int32_t moved;
    switch (code) {
      case 0:
        steps_y_ += count;
        meant_.y -= n;
        moved = std::min(n, at_.y);
        at_.y -= moved;
        break;
      case driver::kDirectionBit:
        steps_y_ += count;
        meant_.y += n;
        moved = std::min(n, travel_.height - at_.y);
        at_.y += moved;
        break;
      case driver::kAxisXBit:
        steps_x_ += count;
        meant_.x -= n;
        moved = std::min(n, at_.x);
        at_.x -= moved;
        break;
      default:
        steps_x_ += count;
        meant_.x += n;
        moved = std::min(n, travel_.width - at_.x);
        at_.x += moved;
        break;
    }
    if (moved != n) lose(code, static_cast<std::uint32_t>(n - moved));
  }

  Travel travel_;
  MechanismListener* listener_ = nullptr;
  std::uint8_t last_ = 0;
  std::uint8_t code_ = 0xFF;  // step code of the last step; none yet
  bool pen_down_ = false;
  bool homing_ = false;
  StepPoint at_;
  StepPoint meant_;
  StepBounds bounds_;
  const driver::StepLine* line_ = nullptr;  // the paced line under way, if told at its end
  StepPoint line_from_;
  std::uint64_t steps_x_ = 0, steps_y_ = 0;
  std::uint64_t lost_x_ = 0, lost_y_ = 0, homing_steps_ = 0;
};

// Inline: a preview calls these once per move.
inline bool Mechanism::can_follow_at_once(const driver::StepLine& line) const {
  if ((line.major_byte | line.minor_byte | last_) & driver::kStrobeBit) return false;
  if ((line.major_byte ^ line.minor_byte) & driver::kPenBit) return false;
  if (line.minor > 0 && !((line.major_byte ^ line.minor_byte) & driver::kAxisXBit)) return false;
  StepPoint end = at_;
  step_place(end, line.major_byte, line.major);
  step_place(end, line.minor_byte, line.minor);
  return end.x >= 0 && end.x <= travel_.width && end.y >= 0 && end.y <= travel_.height;
}

inline bool Mechanism::follow_at_once(const driver::StepLine& line) {
  if (line.major == 0) return true;
  if (!can_follow_at_once(line)) return false;
  const bool pen_down = (line.major_byte & driver::kPenBit) != 0;
  if (pen_down != pen_down_) change_pen(pen_down);
  const StepPoint from = at_;
  const auto major_code = static_cast<std::uint8_t>(line.major_byte & driver::kStepCodeBits);
  if (major_code != code_) {
    code_ = major_code;
    if (pen_down_) corner();
  }
  move_by(line);
  last_ = line.last_byte();
  code_ = static_cast<std::uint8_t>(last_ & driver::kStepCodeBits);
  if (pen_down_ && line.minor > 0) {
    // The corners within lie between the two ends, which the bounds hold.
    bounds_.add(meant_);
    if (listener_) listener_->went_straight(from, at_, line);
  }
  return true;
}

inline void Mechanism::move_by(const driver::StepLine& line) {
  const StepPoint before = at_;
  step_place(at_, line.major_byte, line.major);
  step_place(at_, line.minor_byte, line.minor);
  meant_.x += at_.x - before.x;
  meant_.y += at_.y - before.y;
  ((line.major_byte & driver::kAxisXBit) ? steps_x_ : steps_y_) += line.major;
  ((line.minor_byte & driver::kAxisXBit) ? steps_x_ : steps_y_) += line.minor;
}

}  // namespace xy::plotter
