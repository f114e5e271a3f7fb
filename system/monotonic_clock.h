#pragma once
// The monotonic clock that paced waits are measured on, and a sleep on it:
// the timer waits at the real pace and the pace of a held key.

#include <cstdint>

namespace xy::system {

// A monotonic clock in nanoseconds, and a sleep on it.
class MonotonicClock {
 public:
  virtual ~MonotonicClock() = default;
  // Nanoseconds since an arbitrary fixed start.
  virtual std::int64_t now() = 0;
  // Returns once now() >= `deadline`, at once when it has passed; may return
  // early only when a stop of the program has been requested.
  virtual void sleep_until(std::int64_t deadline) = 0;
};

// CLOCK_MONOTONIC, slept on with clock_nanosleep(TIMER_ABSTIME). Its first
// sleep sets the timer slack of the thread that sleeps to 1 µs: with the
// kernel's default of 50 µs every wake may come that much later.
class SystemMonotonicClock final : public MonotonicClock {
 public:
  std::int64_t now() override;
  void sleep_until(std::int64_t deadline) override;

 private:
  bool slack_set_ = false;
};

}  // namespace xy::system
