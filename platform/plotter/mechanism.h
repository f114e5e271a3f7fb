#pragma once
// The plotter's mechanism as the port bytes drive it: one step of the
// selected axis (bit 1: X, else Y) in the direction of bit 0 at every rising
// edge of the strobe (bit 3); the pen follows bit 2 at every byte. This is
// the simulated plotter, and what the drawing and the summary observe of any
// plotter.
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
// straight move (StepLine) that stays within the travel is followed at
// once: its corners lie on a staircase along the straight line between its
// ends, and the listener is told of that line instead of each corner.

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <limits>

#include "driver/step_line.h"

namespace xy::platform {

// A place of the carriage in steps from the lower left end stops.
struct StepPoint {
  std::int32_t x = 0, y = 0;
  bool operator==(const StepPoint&) const = default;
};

// `n` steps of the step code in `byte` (bits 0-1: 0 Y-, 1 Y+, 2 X-, 3 X+)
// from `at`, as if the travel had no end.
inline void step_place(StepPoint& at, std::uint8_t byte, std::int32_t n) {
  switch (byte & 0x03) {
    case 0: at.y -= n; break;
    case 1: at.y += n; break;
    case 2: at.x -= n; break;
    default: at.x += n; break;
  }
}

// The size of the travel in steps.
struct Travel {
  std::int32_t width = 4200, height = 2970;
};

// The smallest box around a set of places.
struct StepBounds {
  bool empty = true;
  std::int32_t min_x = 0, min_y = 0, max_x = 0, max_y = 0;
  void add(StepPoint p) {
    if (empty) {
      *this = StepBounds{false, p.x, p.y, p.x, p.y};
      return;
    }
    min_x = std::min(min_x, p.x), max_x = std::max(max_x, p.x);
    min_y = std::min(min_y, p.y), max_y = std::max(max_y, p.y);
  }
};

// Told of the path of the pen, for the drawing.
class MechanismListener {
 public:
  virtual ~MechanismListener() = default;
  // The pen went down or up at `at`.
  virtual void pen_changed(StepPoint at, bool pen_down) = 0;
  // With the pen down, the path turned at `at`: the step about to be made
  // differs in axis or direction from the one before.
  virtual void turned(StepPoint at) = 0;
  // `count` steps of `step_code` (0 Y-, 1 Y+, 2 X-, 3 X+) were lost at an
  // end stop; the carriage stands at `at`. Homing steps are not reported.
  virtual void step_lost(StepPoint at, std::uint8_t step_code, std::uint32_t count) = 0;
  // With the pen down, the carriage made the straight move `line` from
  // `from` to `to` (turning at `from` is told before, by turned), no step
  // lost. Every place it passed lies within line.deviation() steps of the
  // straight line from `from` to `to`. By default each corner within the
  // move is told by turned, as if the pulses had come one by one.
  virtual void went_straight(StepPoint from, StepPoint to, const driver::StepLine& line) {
    (void)to;
    StepPoint at = from;
    bool first = true;
    line.for_each_run([&](std::uint8_t byte, std::uint32_t pulses) {
      if (!first) turned(at);
      first = false;
      step_place(at, byte, static_cast<std::int32_t>(pulses));
    });
  }
};

class Mechanism {
 public:
  // `power_on` is where the carriage stands when the plotter is switched
  // on; it is kept within the travel.
  explicit Mechanism(Travel travel = {}, StepPoint power_on = {}) : travel_(travel) {
    travel_.width = std::max(travel_.width, 0);
    travel_.height = std::max(travel_.height, 0);
    at_.x = std::clamp(power_on.x, 0, travel_.width);
    at_.y = std::clamp(power_on.y, 0, travel_.height);
    meant_ = at_;
  }

  void set_listener(MechanismListener* listener) { listener_ = listener; }
  // The initialization's run into the Y stop starts (true) or ends; at its
  // end the meant place is the real one again.
  void set_homing(bool homing) {
    homing_ = homing;
    if (!homing) meant_ = at_;
  }

  // One byte on the data register.
  void on_byte(std::uint8_t byte) {
    const bool rising = (byte & 0x08) && !(last_ & 0x08);
    const bool pen_down = (byte & 0x04) != 0;
    if (pen_down != pen_down_) change_pen(pen_down);
    last_ = byte;
    if (rising) steps(byte & 0x03, 1);
  }
  // The three bytes of a step pulse: `byte`, then `byte` with the strobe
  // set, then `byte` again. The same as on_byte for each, in fewer compares.
  void on_pulse(std::uint8_t byte) { on_pulses(byte, 1); }
  // `count` such pulses in a row, at once: a straight run of steps.
  void on_pulses(std::uint8_t byte, std::uint32_t count) {
    if ((byte | last_) & 0x08) {
      for (std::uint32_t i = 0; i < count; ++i) {
        on_byte(byte);
        on_byte(static_cast<std::uint8_t>(byte | 0x08));
        on_byte(byte);
      }
      return;
    }
    const bool pen_down = (byte & 0x04) != 0;
    if (pen_down != pen_down_) change_pen(pen_down);
    last_ = byte;
    if (count > 0) steps(byte & 0x03, count);
  }

  // True when `line` can be followed at once: no strobe bit about, one pen
  // for all its pulses, its two step codes on the two axes, and its end
  // within the travel (a move is monotone on each axis, so no step of it
  // is lost).
  bool can_follow_at_once(const driver::StepLine& line) const {
    if ((line.major_byte | line.minor_byte | last_) & 0x08) return false;
    if ((line.major_byte ^ line.minor_byte) & 0x04) return false;
    if (line.minor > 0 && !((line.major_byte ^ line.minor_byte) & 0x02)) return false;
    StepPoint end = at_;
    step_place(end, line.major_byte, line.major);
    step_place(end, line.minor_byte, line.minor);
    return end.x >= 0 && end.x <= travel_.width && end.y >= 0 && end.y <= travel_.height;
  }
  // The pulses of a whole straight move: the same as on_pulses for each of
  // its runs.
  void on_line(const driver::StepLine& line) {
    if (!follow_at_once(line))
      line.for_each_run([this](std::uint8_t byte, std::uint32_t count) { on_pulses(byte, count); });
  }
  // The pulses of `line` at once when it can be followed so
  // (can_follow_at_once): true. False when it cannot, with nothing done.
  bool follow_at_once(const driver::StepLine& line) {
    if (line.major == 0) return true;
    if (!can_follow_at_once(line)) return false;
    const bool pen_down = (line.major_byte & 0x04) != 0;
    if (pen_down != pen_down_) change_pen(pen_down);
    const StepPoint from = at_;
    const auto major_code = static_cast<std::uint8_t>(line.major_byte & 0x03);
    if (major_code != code_) {
      code_ = major_code;
      if (pen_down_) corner();
    }
    move_by(line);
    last_ = line.last_byte();
    code_ = static_cast<std::uint8_t>(last_ & 0x03);
    if (pen_down_ && line.minor > 0) {
      // The corners within lie between the two ends, which the bounds hold.
      bounds_.add(meant_);
      if (listener_) listener_->went_straight(from, at_, line);
    }
    return true;
  }

  // The pulses of `line` come next one by one (paced): while they come the
  // listener is not told of the corners within, and end_line tells it of
  // the whole line instead, so that it sees a paced move as it sees one
  // taken at once. A line that would lose steps is told corner by corner.
  void begin_line(const driver::StepLine& line) {
    line_ = can_follow_at_once(line) && line.minor > 0 ? &line : nullptr;
    line_from_ = at_;
  }
  // The pulses of the line begun have all come.
  void end_line() {
    const driver::StepLine* line = line_;
    line_ = nullptr;
    if (line && pen_down_ && listener_) listener_->went_straight(line_from_, at_, *line);
  }
  // The line begun ends early (a stop after a pulse): the corners passed
  // so far are told one by one, as they would have been without it.
  void abandon_line() {
    const driver::StepLine* line = line_;
    line_ = nullptr;
    if (!line || !pen_down_ || !listener_) return;
    std::uint32_t left = static_cast<std::uint32_t>(std::abs(at_.x - line_from_.x) +
                                                    std::abs(at_.y - line_from_.y));
    StepPoint at = line_from_;
    bool first = true;
    line->for_each_run([&](std::uint8_t byte, std::uint32_t pulses) {
      if (left == 0) return;
      if (!first) listener_->turned(at);
      first = false;
      const auto n = static_cast<std::int32_t>(std::min(pulses, left));
      left -= static_cast<std::uint32_t>(n);
      step_place(at, byte, n);
    });
  }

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
  [[gnu::noinline]] void change_pen(bool pen_down) {
    pen_down_ = pen_down;
    bounds_.add(meant_);
    if (listener_) listener_->pen_changed(at_, pen_down);
  }
  [[gnu::noinline]] void corner() {
    bounds_.add(meant_);
    // Within a paced line only its first corner is told at once.
    if (listener_ && !(line_ && at_ != line_from_)) listener_->turned(at_);
  }
  // The steps of a line that follows at once.
  void move_by(const driver::StepLine& line) {
    const StepPoint before = at_;
    step_place(at_, line.major_byte, line.major);
    step_place(at_, line.minor_byte, line.minor);
    meant_.x += at_.x - before.x;
    meant_.y += at_.y - before.y;
    ((line.major_byte & 0x02) ? steps_x_ : steps_y_) += line.major;
    ((line.minor_byte & 0x02) ? steps_x_ : steps_y_) += line.minor;
  }
  [[gnu::noinline]] void lose(std::uint8_t code, std::uint32_t count) {
    if (code == 0 && homing_) {
      homing_steps_ += count;
      return;
    }
    (code & 0x02 ? lost_x_ : lost_y_) += count;
    if (listener_) listener_->step_lost(at_, code, count);
  }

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
      case 1:
        steps_y_ += count;
        meant_.y += n;
        moved = std::min(n, travel_.height - at_.y);
        at_.y += moved;
        break;
      case 2:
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

}  // namespace xy::platform
