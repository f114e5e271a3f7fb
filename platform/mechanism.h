#pragma once
// The plotter's mechanism as the port bytes drive it: one step of the
// selected axis (bit 1: X, else Y) in the direction of bit 0 at every rising
// edge of the strobe (bit 3); the pen follows bit 2 at every byte. This is
// the simulated plotter, and what the drawing and the summary observe of any
// plotter. With a travel set, the carriage stays within it: steps past an
// end stop are lost and counted by the stop that held them.

#include <cstdint>

namespace xy::platform {

// Told of every step and every pen change (for the drawing).
class MechanismListener {
 public:
  virtual ~MechanismListener() = default;
  // The carriage stepped to (x, y) steps with the pen as `pen_down` says.
  virtual void moved(std::int64_t x, std::int64_t y, bool pen_down) = 0;
  // The pen went down or up at (x, y).
  virtual void pen_changed(std::int64_t x, std::int64_t y, bool pen_down) = 0;
};

// Steps the carriage could not make, by the end stop that held it.
struct LostSteps {
  std::uint64_t x_min = 0, x_max = 0, y_min = 0, y_max = 0;
  std::uint64_t total() const { return x_min + x_max + y_min + y_max; }
};

class Mechanism {
 public:
  void set_listener(MechanismListener* listener) { listener_ = listener; }
  // Limits the carriage to 0..width and 0..height steps, starting at (0, 0)
  // against the X and Y minimum stops: a step past an end is lost, as on
  // the machine. Without it the carriage goes wherever the steps take it.
  void set_travel(std::int64_t width, std::int64_t height) {
    limited_ = true;
    width_ = width;
    height_ = height;
  }

  void on_byte(std::uint8_t byte) {
    const bool rising = (byte & 0x08) && !(last_ & 0x08);
    const bool pen_down = (byte & 0x04) != 0;
    if (pen_down != pen_down_) {
      pen_down_ = pen_down;
      if (listener_) listener_->pen_changed(x_, y_, pen_down_);
    }
    last_ = byte;
    if (rising) step(byte);
  }

  std::int64_t x() const { return x_; }
  std::int64_t y() const { return y_; }
  bool pen_down() const { return pen_down_; }
  std::uint64_t steps_x() const { return steps_x_; }
  std::uint64_t steps_y() const { return steps_y_; }
  const LostSteps& lost() const { return lost_; }

 private:
  void step(std::uint8_t byte) {
    const bool up = (byte & 0x01) != 0;
    if (byte & 0x02) {
      ++steps_x_;
      if (!advance(x_, up, width_, lost_.x_min, lost_.x_max)) return;
    } else {
      ++steps_y_;
      if (!advance(y_, up, height_, lost_.y_min, lost_.y_max)) return;
    }
    if (listener_) listener_->moved(x_, y_, pen_down_);
  }
  // One step of an axis within 0..end; false when an end stop holds it.
  bool advance(std::int64_t& position, bool up, std::int64_t end, std::uint64_t& lost_at_min,
               std::uint64_t& lost_at_max) {
    if (limited_ && up && position >= end) {
      ++lost_at_max;
      return false;
    }
    if (limited_ && !up && position <= 0) {
      ++lost_at_min;
      return false;
    }
    position += up ? 1 : -1;
    return true;
  }

  MechanismListener* listener_ = nullptr;
  std::uint8_t last_ = 0;
  bool pen_down_ = false;
  std::int64_t x_ = 0, y_ = 0;
  std::uint64_t steps_x_ = 0, steps_y_ = 0;  // pulses seen, lost ones included
  bool limited_ = false;
  std::int64_t width_ = 0, height_ = 0;
  LostSteps lost_;
};

}  // namespace xy::platform
