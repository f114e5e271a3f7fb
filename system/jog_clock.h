#pragma once
// The pace of a held key in manual control. The hold loops run with
// step_delay 0, so without a pace of their own a held arrow would pulse as
// fast as the machine can loop, far beyond what the stepper motors follow:
// they stall and the plotter loses its place. The pacer spaces the passes of
// a hold loop at a fixed number of steps a second on the wall clock. It
// sleeps and nothing more: no port access, no timer wait, no trace line.

#include <cstdint>

#include "system/monotonic_clock.h"

namespace xy::system {

// The clock a hold is paced on: the monotonic clock of the timer waits.
using JogClock = MonotonicClock;
using MonotonicJogClock = SystemMonotonicClock;

// Spaces the passes of a hold loop `steps_per_second` a second: each pass
// begins one period after the one before it began, or, when that pass ran
// past its period, one whole period after the wait began. A late pass is
// never made up by a quicker one, so two steps are never closer than a period.
class JogPacer {
 public:
  // steps_per_second below 1 counts as 1.
  JogPacer(JogClock& clock, int steps_per_second);

  // A hold begins: its first step (or pen command) has just been made.
  void start_hold();
  // Waits until the next pass of the hold is due.
  void wait_for_next_pass();

  std::int64_t period_nanoseconds() const { return period_; }

 private:
  JogClock& clock_;
  std::int64_t period_;
  std::int64_t next_due_ = 0;
};

}  // namespace xy::system
