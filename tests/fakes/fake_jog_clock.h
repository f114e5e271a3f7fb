#pragma once
// A jog clock that only moves when it is slept on or told to: it records
// every deadline it was asked to sleep until.

#include <cstdint>
#include <vector>

#include "system/jog_clock.h"

namespace xy::testing {

class FakeJogClock final : public system::JogClock {
 public:
  std::int64_t now() override { return time; }
  void sleep_until(std::int64_t deadline) override {
    sleeps.push_back(deadline);
    if (deadline > time) time = deadline;
  }
  // Time spent by work rather than sleep.
  void advance(std::int64_t nanoseconds) { time += nanoseconds; }

  std::int64_t time = 0;  // nanoseconds
  std::vector<std::int64_t> sleeps;
};

}  // namespace xy::testing
