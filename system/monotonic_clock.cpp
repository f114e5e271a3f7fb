#include "system/monotonic_clock.h"

#include <sys/prctl.h>

#include <cerrno>
#include <ctime>

#include "system/way_out.h"

namespace xy::system {
namespace {

constexpr std::int64_t kNanosecondsPerSecond = 1'000'000'000;
// How much later than asked the kernel may end a sleep, in nanoseconds, to
// wake it with other timers (its default is 50 µs). A thread under a
// real-time policy has no slack anyway.
constexpr unsigned long kTimerSlack = 1000;

}  // namespace

std::int64_t SystemMonotonicClock::now() {
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  return static_cast<std::int64_t>(now.tv_sec) * kNanosecondsPerSecond + now.tv_nsec;
}

void SystemMonotonicClock::sleep_until(std::int64_t deadline) {
  if (!slack_set_) {
    // Refused (an old kernel, a seccomp filter): the sleeps wake later and
    // the waits spin a little longer; nothing else changes.
    ::prctl(PR_SET_TIMERSLACK, kTimerSlack, 0, 0, 0);
    slack_set_ = true;
  }
  timespec until{};
  until.tv_sec = static_cast<time_t>(deadline / kNanosecondsPerSecond);
  until.tv_nsec = static_cast<long>(deadline % kNanosecondsPerSecond);
  // A signal that asks for no stop (a resize, a continue) only interrupts
  // the sleep; one that does is acted on by the caller at once.
  while (clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &until, nullptr) == EINTR) {
    if (stop_requested()) return;
  }
}

}  // namespace xy::system
