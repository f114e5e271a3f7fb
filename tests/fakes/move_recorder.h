#pragma once
// A recording port that also notes every move the driver makes: its target
// in whole steps, the pen it moved with and how many pen commands the
// driver had taken by then. The driver takes a move's target before its
// first port access; a move of length zero is the only reader of the port,
// so every drv_move_to shows as exactly one Move, one of length zero
// included.

#include <cstdint>
#include <vector>

#include "driver/driver.h"
#include "fakes/recording_port.h"

namespace xy::testing {

struct Move {
  int x, y;           // the target, as the driver holds it (0 to 65535)
  bool pen_down;      // the pen line during the move
  std::uint64_t pen_commands;  // drv_pen calls before the move
  bool operator==(const Move&) const = default;
};

class MoveRecorder : public RecordingPort {
 public:
  // The driver whose position is read; moves are noted from now on.
  void watch(const driver::Driver& driver) {
    driver_ = &driver;
    last_x_ = driver.state().drv_x;
    last_y_ = driver.state().drv_y;
  }

  std::uint8_t read_data() override {
    zero_length_ = true;
    return RecordingPort::read_data();
  }
  void write_data(std::uint8_t byte) override {
    if (driver_ != nullptr) {
      const auto& state = driver_->state();
      if (zero_length_ || state.drv_x != last_x_ || state.drv_y != last_y_) {
        moves.push_back({state.drv_x, state.drv_y, (state.pen_bits & driver::kPenBit) != 0,
                         driver_->counters.pen_commands});
        last_x_ = state.drv_x;
        last_y_ = state.drv_y;
      }
    }
    zero_length_ = false;
    RecordingPort::write_data(byte);
  }

  std::vector<Move> moves;

 private:
  const driver::Driver* driver_ = nullptr;
  int last_x_ = 0, last_y_ = 0;
  bool zero_length_ = false;
};

}  // namespace xy::testing
