#include "system/jog_clock.h"

#include <cerrno>
#include <ctime>

#include "system/way_out.h"

namespace xy::system {
namespace {

constexpr std::int64_t kNanosecondsPerSecond = 1'000'000'000;

// The period of `steps_per_second`, to the nearest nanosecond.
std::int64_t period_of(int steps_per_second) {
  const std::int64_t rate = steps_per_second < 1 ? 1 : steps_per_second;
  return (kNanosecondsPerSecond + rate / 2) / rate;
}

}  // namespace

std::int64_t MonotonicJogClock::now() {
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  return static_cast<std::int64_t>(now.tv_sec) * kNanosecondsPerSecond + now.tv_nsec;
}

void MonotonicJogClock::sleep_until(std::int64_t deadline) {
  timespec until{};
  until.tv_sec = static_cast<time_t>(deadline / kNanosecondsPerSecond);
  until.tv_nsec = static_cast<long>(deadline % kNanosecondsPerSecond);
  // A signal that asks for no stop (a resize, a continue) only interrupts
  // the sleep; one that does is acted on by the hold loop at once.
  while (clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &until, nullptr) == EINTR) {
    if (stop_requested()) return;
  }
}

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
