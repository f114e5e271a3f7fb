/*
 * Paces a hold by one absolute due time, which start_hold must set before the first wait; time
 * spent inside a pass therefore does not lengthen the spacing.
 */
#include "system/jog_clock.h"

namespace xy::system {
namespace {

constexpr std::int64_t kNanosecondsPerSecond = 1'000'000'000;

// The period of `steps_per_second`, to the nearest nanosecond.
std::int64_t period_of(int steps_per_second) {
  const std::int64_t rate = steps_per_second < 1 ? 1 : steps_per_second;
  // Adding half the rate rounds to nearest: 600 gives 1666667, not 1666666.
  return (kNanosecondsPerSecond + rate / 2) / rate;
}

}  // namespace

JogPacer::JogPacer(JogClock& clock, int steps_per_second)
    : clock_(clock), period_(period_of(steps_per_second)) {}

void JogPacer::start_hold() { next_due_ = clock_.now() + period_; }

void JogPacer::wait_for_next_pass() {
  const std::int64_t now = clock_.now();
  if (now > next_due_) next_due_ = now + period_;
  clock_.sleep_until(next_due_);
  next_due_ += period_;
}

}  // namespace xy::system
