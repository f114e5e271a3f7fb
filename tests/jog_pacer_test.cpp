// The jog pacer's period and the wall clock it sleeps on.

#include <gtest/gtest.h>

#include "fakes/fake_jog_clock.h"
#include "system/jog_clock.h"

namespace xy {
namespace {

// The expected period is one second in nanoseconds divided by the rate, with the fraction dropped:
// 3 steps a second give 333,333,333.
TEST(JogPacer, PeriodOfARate) {
  struct Case {
    const char* name;
    int steps_per_second;
    std::int64_t period_nanoseconds;
  } const cases[] = {
      {"the default", 250, 4'000'000},
      {"the fastest the command line takes", 10000, 100'000},
      {"a rate that does not divide a second", 3, 333'333'333},
      {"one a second", 1, 1'000'000'000},
      {"below 1 counts as 1", 0, 1'000'000'000},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    testing::FakeJogClock clock;
    system::JogPacer pacer(clock, c.steps_per_second);
    EXPECT_EQ(pacer.period_nanoseconds(), c.period_nanoseconds);
  }
}

TEST(JogPacer, AHoldThatBeginsLaterIsTimedFromItsOwnStart) {
  testing::FakeJogClock clock;
  system::JogPacer pacer(clock, 250);
  pacer.start_hold();
  pacer.wait_for_next_pass();
  clock.advance(1'000'000'000);  // a second at the keys between two holds
  pacer.start_hold();
  pacer.wait_for_next_pass();
  pacer.wait_for_next_pass();
  // The sleeps are absolute deadlines. The first hold starts at 0 and sleeps until 4,000,000; the
  // added second makes the next start 1,004,000,000, and its passes fall one and two periods
  // later. Timed from the first hold, they would already be past.
  EXPECT_EQ(clock.sleeps, (std::vector<std::int64_t>{4'000'000, 1'008'000'000, 1'012'000'000}));
}

// This runs on the real clock, so only the lower bound is checked: the system may wake a sleeper
// late.
TEST(MonotonicJogClock, NeverWakesBeforeTheDeadline) {
  system::MonotonicJogClock clock;
  const std::int64_t deadline = clock.now() + 2'000'000;
  clock.sleep_until(deadline);
  EXPECT_GE(clock.now(), deadline);
}

// The deadline lies a second in the past, so the point is that the call comes back.
TEST(MonotonicJogClock, APassedDeadlineReturns) {
  system::MonotonicJogClock clock;
  const std::int64_t before = clock.now();
  clock.sleep_until(before - 1'000'000'000);
  EXPECT_GE(clock.now(), before);
}

}  // namespace
}  // namespace xy
