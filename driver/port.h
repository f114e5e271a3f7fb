#pragma once
// The plotter port as the driver sees it: the parallel port's data register
// and the interval timer that paces the pulses. The plotter hangs on the data
// register: bit 0 direction, bit 1 axis (1 = X), bit 2 pen (1 = down),
// bit 3 step strobe, bits 4-7 always 0.

#include <cstdint>
#include <exception>
#include <optional>

#include "driver/step_line.h"
#include "system/way_out.h"

namespace xy::driver {

// The bits of the data register.
inline constexpr std::uint8_t kDirectionBit = 0x01;  // 1: toward larger coordinates
inline constexpr std::uint8_t kAxisXBit = 0x02;      // 1: the X axis, 0: the Y axis
inline constexpr std::uint8_t kStepCodeBits = kDirectionBit | kAxisXBit;
inline constexpr std::uint8_t kPenBit = 0x04;        // 1: pen down
inline constexpr std::uint8_t kStrobeBit = 0x08;     // set and cleared to command one step

// Step codes: the axis and direction bits (kStepCodeBits) of one step.
inline constexpr std::uint8_t kYDown = 0;
inline constexpr std::uint8_t kYUp = kDirectionBit;
inline constexpr std::uint8_t kXDown = kAxisXBit;
inline constexpr std::uint8_t kXUp = kAxisXBit | kDirectionBit;

// Input clock of the PC's interval timer: one wait period is 1/1,193,182 s.
inline constexpr double kTimerHz = 1193182.0;

// Periods that a wait of `count` really lasts on the timer: a count of 1 to
// 32767 runs down through 0 (count + 1 periods), 0 ends at the next period,
// 32768 and more have bit 15 set from the start and end at once.
constexpr std::uint32_t timer_wait_periods(std::uint16_t count) {
  if (count == 0) return 1;
  if (count >= 32768) return 0;
  return static_cast<std::uint32_t>(count) + 1;
}

// How a run of pulses or a straight move ended.
enum class MoveEnd {
  kWhole,  // every pulse was made
  kCut,    // ended after a whole pulse: a stop was asked for, or the port failed
};

// Work done between two pulses of a move while the plotter runs (the
// operator's keys looked at, so that a pause or a stop asked for in a long
// move shows at once). It comes after a whole pulse; it only notes what it
// sees and must not move the plotter.
class PulseListener {
 public:
  virtual ~PulseListener() = default;
  virtual void between_pulses() = 0;
  // Inside the wait of a pulse made one by one, once its data byte has
  // gone out: the wait is reckoned from that byte, so work here that ends
  // before the wait does costs the plotter no time (a progress display
  // told how far the move has come). It must not move the plotter.
  virtual void inside_wait() {}
};

class Port {
 public:
  virtual ~Port() = default;
  // Writes one byte to the data register.
  virtual void write_data(std::uint8_t byte) = 0;
  // The byte the data register holds: the last one written (0 before any).
  virtual std::uint8_t read_data() = 0;
  // Busy-waits `count` timer periods with the timer's rules (timer_wait_periods).
  virtual void wait(std::uint16_t count) = 0;
  // One step pulse: `byte`, a wait of `count`, `byte` with the strobe (bit 3)
  // set, `byte` again. Exactly those four operations in that order; a port
  // may do them at once, faster.
  virtual void step_pulse(std::uint8_t byte, std::uint16_t count) {
    write_data(byte);
    inside_pulse_wait();
    wait(count);
    write_data(static_cast<std::uint8_t>(byte | kStrobeBit));
    write_data(byte);
  }
  // `pulses` such step pulses one after another. A stop asked for meanwhile
  // (system::stop_requested) ends them after the whole pulse under way:
  // kCut. A port that only counts may do them all at once and say kWhole.
  virtual MoveEnd step_pulses(std::uint8_t byte, std::uint16_t count, std::uint32_t pulses) {
    for (std::uint32_t i = 0; i < pulses; ++i) {
      if (failure_) return MoveEnd::kCut;
      step_pulse(byte, count);
      after_pulse();
      if (system::stop_requested() || failure_) return MoveEnd::kCut;
    }
    return MoveEnd::kWhole;
  }
  // The pulses of a straight move, run by run (StepLine::for_each_run), each
  // with a wait of `count`, ended as step_pulses ends. A port that only
  // counts may take the whole move at once and say kWhole.
  virtual MoveEnd step_line(const StepLine& line, std::uint16_t count) {
    MoveEnd end = MoveEnd::kWhole;
    line.for_each_run([&](std::uint8_t byte, std::uint32_t pulses) {
      if (end == MoveEnd::kWhole) end = step_pulses(byte, count, pulses);
    });
    return end;
  }
  // The operator has put pen `pen` in (SP), or taken every pen out (nullopt).
  virtual void pen_inserted(std::optional<int> pen) { (void)pen; }
  // The initialization's run of the Y axis into its end stop starts (true)
  // or ends (false): the simulated plotter counts the steps lost at the stop
  // meanwhile as homing, not as a loss.
  virtual void homing(bool running) { (void)running; }
  // What made the port fail (a device that could not be written, say), or
  // null while it works. A failed port sends nothing more and ends every
  // move at once (kCut); it never throws. Whoever checks rethrows it.
  const std::exception_ptr& failure() const { return failure_; }

  // The listener told after every whole pulse that a port makes one by one
  // (a real port, the real pace; a port that takes a move at once tells
  // nothing). Not owned; nullptr takes it away.
  void set_pulse_listener(PulseListener* listener) { pulse_listener_ = listener; }
  PulseListener* pulse_listener() const { return pulse_listener_; }

 protected:
  void after_pulse() {
    if (pulse_listener_) pulse_listener_->between_pulses();
  }
  // Inside a pulse's wait, after its data byte (PulseListener::inside_wait).
  void inside_pulse_wait() {
    if (pulse_listener_) pulse_listener_->inside_wait();
  }
  // The port has failed by `failure` (the first failure is kept).
  void fail(std::exception_ptr failure) {
    if (!failure_) failure_ = std::move(failure);
  }

 private:
  PulseListener* pulse_listener_ = nullptr;
  std::exception_ptr failure_;
};

}  // namespace xy::driver
