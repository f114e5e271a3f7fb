#pragma once
// The plotter's mechanism as the port bytes drive it: one step of the
// selected axis (bit 1: X, else Y) in the direction of bit 0 at every rising
// edge of the strobe (bit 3); the pen follows bit 2 at every byte. This is
// the simulated plotter, and what the drawing and the summary observe of any
// plotter.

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

class Mechanism {
 public:
  void set_listener(MechanismListener* listener) { listener_ = listener; }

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

 private:
  void step(std::uint8_t byte) {
    const std::int64_t delta = (byte & 0x01) ? 1 : -1;
    if (byte & 0x02) {
      x_ += delta;
      ++steps_x_;
    } else {
      y_ += delta;
      ++steps_y_;
    }
    if (listener_) listener_->moved(x_, y_, pen_down_);
  }

  MechanismListener* listener_ = nullptr;
  std::uint8_t last_ = 0;
  bool pen_down_ = false;
  std::int64_t x_ = 0, y_ = 0;
  std::uint64_t steps_x_ = 0, steps_y_ = 0;
};

}  // namespace xy::platform
