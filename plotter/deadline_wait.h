#pragma once
// A wait to a deadline on the monotonic clock that sleeps most of the wait
// and spins only its end.
//
// A sleep wakes late: by the thread's timer slack, the kernel's switch back
// to the thread, and whatever else the machine runs just then. So the sleep
// is set to end a margin before the deadline, and the rest of the wait is
// spun on the clock: the wait ends at the first clock reading at or after
// the deadline, never before it, whatever the sleep did. The margin follows
// the wakes: it covers all but the two latest of the last 256 with a guard
// to spare, and grows at once after a wake later than it allowed for. A
// wait shorter than the margin is spun whole, as every wait was before.

#include <array>
#include <cstdint>

#include "system/monotonic_clock.h"

namespace xy::plotter {

// How a paced wait is spent: mostly asleep, or spun whole on the clock (the
// busy wait, kept to be measured against).
enum class Waits { kSleepThenSpin, kSpin };

class DeadlineWait {
 public:
  DeadlineWait(system::MonotonicClock& clock, Waits waits) : clock_(clock), waits_(waits) {}

  // The clock's reading now, in nanoseconds.
  std::int64_t now() { return clock_.now(); }
  // Returns at the first clock reading at or after `deadline`.
  void until(std::int64_t deadline);
  // How long before a deadline the sleep is set to end, in nanoseconds.
  std::int64_t margin() const { return margin_; }

  // The bounds of the margin and its start, before any wake was seen.
  static constexpr std::int64_t kLeastMargin = 30'000;
  static constexpr std::int64_t kMostMargin = 500'000;
  static constexpr std::int64_t kStartMargin = 300'000;

 private:
  void learn(std::int64_t lateness);

  system::MonotonicClock& clock_;
  Waits waits_;
  std::int64_t margin_ = kStartMargin;
  // How late the last wakes came, in nanoseconds, as a ring.
  std::array<std::int64_t, 256> lateness_{};
  std::size_t wakes_ = 0;
};

}  // namespace xy::plotter
