#pragma once
// The port's bytes on their way out: to the device, if there is one, and
// at pace real with the timer's waits spun out on the clock.
//
// A wait is reckoned from the moment the data byte before it went to the
// device, so a strobe never comes early, and after a stall of the machine
// the wait is simply over: the next pulses keep their own pace, with no
// catch-up burst that would lose steps.

#include <cstdint>
#include <ctime>

#include "plotter/port_device.h"

namespace xy::plotter {

enum class Pace { kReal, kNone };

class ByteWriter {
 public:
  // `device` may be null (the simulated plotter).
  ByteWriter(PortDevice* device, Pace pace) : device_(device), pace_(pace) {}

  // True when the bytes must go out one by one: to a device or on the clock.
  // When false, writing and waiting do nothing and a move may be taken at once.
  bool takes_pulses() const { return device_ != nullptr || pace_ == Pace::kReal; }
  // Puts `byte` on the device; notes the time at pace real, for the wait
  // that follows.
  void write(std::uint8_t byte) {
    if (device_) device_->write(byte);
    if (pace_ == Pace::kReal) clock_gettime(CLOCK_MONOTONIC, &last_write_);
  }
  // Puts `byte` on the device with no wait to follow (a pulse's strobe and
  // the byte after it): no clock read between the strobe and the next byte.
  void write_unclocked(std::uint8_t byte) {
    if (device_) device_->write(byte);
  }
  // At pace real, returns once the timer's wait of `count` since the last
  // write is over (driver::timer_wait_periods).
  void wait(std::uint16_t count) {
    if (pace_ == Pace::kReal) spin(count);
  }

 private:
  void spin(std::uint16_t count);

  PortDevice* device_;
  Pace pace_;
  timespec last_write_{};
};

}  // namespace xy::plotter
