#pragma once
// The port's bytes on their way out: to the device, if there is one, and
// at pace real with the timer's waits kept on the clock.
//
// A wait is reckoned from the moment the data byte before it went to the
// device, so a strobe never comes early, and after a stall of the machine
// the wait is simply over: the next pulses keep their own pace, with no
// catch-up burst that would lose steps. The wait sleeps most of its time
// and spins only its end (deadline_wait.h), so a long plot does not keep a
// core busy.

#include <cstdint>

#include "plotter/deadline_wait.h"
#include "plotter/port_device.h"
#include "system/monotonic_clock.h"

namespace xy::plotter {

enum class Pace { kReal, kNone };

class ByteWriter {
 public:
  // `device` may be null (the simulated plotter). At pace real the waits
  // are kept on CLOCK_MONOTONIC, or on `clock` when one is given.
  ByteWriter(PortDevice* device, Pace pace, Waits waits = Waits::kSleepThenSpin,
             system::MonotonicClock* clock = nullptr)
      : device_(device), pace_(pace), wait_(clock ? *clock : system_clock_, waits) {}
  ByteWriter(const ByteWriter&) = delete;
  ByteWriter& operator=(const ByteWriter&) = delete;

  // True when the bytes must go out one by one: to a device or on the clock.
  // When false, writing and waiting do nothing and a move may be taken at once.
  bool takes_pulses() const { return device_ != nullptr || pace_ == Pace::kReal; }
  // Puts `byte` on the device; notes the time at pace real, for the wait
  // that follows.
  void write(std::uint8_t byte) {
    if (device_) device_->write(byte);
    if (pace_ == Pace::kReal) last_write_ = wait_.now();
  }
  // Puts `byte` on the device with no wait to follow (a pulse's strobe and
  // the byte after it): no clock read between the strobe and the next byte.
  void write_unclocked(std::uint8_t byte) {
    if (device_) device_->write(byte);
  }
  // At pace real, returns once the timer's wait of `count` since the last
  // write is over (driver::timer_wait_periods).
  void wait(std::uint16_t count);
  // The device's data register address; `simulated` without one.
  std::uint16_t address(std::uint16_t simulated) const {
    return device_ ? device_->address() : simulated;
  }

 private:
  PortDevice* device_;
  Pace pace_;
  system::SystemMonotonicClock system_clock_;
  DeadlineWait wait_;
  std::int64_t last_write_ = 0;  // nanoseconds on the wait's clock
};

}  // namespace xy::plotter
