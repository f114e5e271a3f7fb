#include "plotter/deadline_wait.h"

#include <algorithm>

namespace xy::plotter {
namespace {

// Added to the latest wake: the clock reads and the return from the sleep
// that the lateness measured does not hold.
constexpr std::int64_t kGuard = 20'000;
// A sleep shorter than this costs more than it saves: the wait is spun.
constexpr std::int64_t kShortestSleep = 20'000;
// The margin is worked out afresh from the ring every so many wakes.
constexpr std::size_t kWakesBetweenReviews = 32;

}  // namespace

void DeadlineWait::until(std::int64_t deadline) {
  std::int64_t now = clock_.now();
  if (waits_ == Waits::kSleepThenSpin) {
    const std::int64_t wake = deadline - margin_;
    if (wake - now >= kShortestSleep) {
      clock_.sleep_until(wake);
      now = clock_.now();
      learn(now - wake);
    }
  }
  while (now < deadline) now = clock_.now();
}

// A wake later than the margin allowed for made the wait end late: the
// margin grows at once to cover it, so that a busy spell of the machine
// costs one late strobe, not one in every wait. Every 32 wakes the margin
// is set afresh to cover all but the two latest of the last 256 wakes
// (under a second at the default step delay): a wake now and then that
// comes a millisecond late, when the machine gives the core to another
// program for that long, does not keep every wait spinning for as long.
void DeadlineWait::learn(std::int64_t lateness) {
  lateness = std::clamp<std::int64_t>(lateness, 0, kMostMargin);
  lateness_[wakes_ % lateness_.size()] = lateness;
  ++wakes_;
  const auto bounded = [](std::int64_t margin) { return std::clamp(margin, kLeastMargin, kMostMargin); };
  if (lateness + kGuard > margin_) margin_ = bounded(lateness + kGuard);
  if (wakes_ % kWakesBetweenReviews != 0 || wakes_ < lateness_.size()) return;
  auto sorted = lateness_;
  const auto third_latest = sorted.end() - 3;
  std::nth_element(sorted.begin(), third_latest, sorted.end());
  margin_ = bounded(*third_latest + kGuard);
}

}  // namespace xy::plotter
