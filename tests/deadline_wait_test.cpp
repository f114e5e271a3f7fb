// The timer waits at the real pace over a clock the test drives: a strobe
// never comes before its wait is over, whatever the sleeps do, and the
// waits sleep most of their time and spin only their end.

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <vector>

#include "driver/port.h"
#include "plotter/byte_writer.h"
#include "plotter/deadline_wait.h"
#include "system/monotonic_clock.h"

namespace xy {
namespace {

using plotter::ByteWriter;
using plotter::Pace;
using plotter::Waits;

// A clock that moves 50 ns at every reading (a spin costs time) and, when
// slept on, to the deadline plus what `lateness` says for that sleep. A
// negative lateness is a sleep that a stop request cut short.
class DrivenClock final : public system::MonotonicClock {
 public:
  std::int64_t now() override { return time += kReading; }
  void sleep_until(std::int64_t deadline) override {
    ++sleeps;
    const std::int64_t late = lateness ? lateness(sleeps) : 0;
    time = std::max(time, deadline + late);
    woke_at = time;
  }

  static constexpr std::int64_t kReading = 50;
  std::int64_t time = 1'000'000'000;
  std::int64_t woke_at = 0;
  int sleeps = 0;
  std::function<std::int64_t(int)> lateness;
};

// Notes the clock's time of every byte.
class StampingDevice final : public plotter::PortDevice {
 public:
  explicit StampingDevice(DrivenClock& clock) : clock_(clock) {}
  void write(std::uint8_t) override { stamps.push_back(clock_.time); }
  std::uint16_t address() const override { return 0x378; }
  std::vector<std::int64_t> stamps;

 private:
  DrivenClock& clock_;
};

// The default step delay, 4000 counts: 4001 timer periods.
const std::int64_t kStepWait =
    static_cast<std::int64_t>(driver::timer_wait_periods(4000) * 1e9 / driver::kTimerHz + 0.5);

// One pulse as the port makes it: the data byte, the wait, the strobe and
// the byte again.
void pulse(ByteWriter& writer, std::uint16_t count = 4000) {
  writer.write(0x03);
  writer.wait(count);
  writer.write_unclocked(0x0B);
  writer.write_unclocked(0x03);
}

// A small generator of its own, so that every run draws the same wakes.
std::int64_t scattered(int sleep) {
  std::uint32_t x = static_cast<std::uint32_t>(sleep) * 2654435761u;
  x ^= x >> 15;
  return static_cast<std::int64_t>(x % 1'500'000);  // 0 to 1.5 ms late
}

TEST(TimerWaits, AStrobeNeverComesBeforeItsWaitIsOver) {
  struct Case {
    const char* name;
    std::function<std::int64_t(int)> lateness;
  };
  const Case cases[] = {
      {"wakes on time", [](int) { return 0; }},
      {"wakes 50 us late", [](int) { return 50'000; }},
      {"wakes 2 ms late, past the deadline", [](int) { return 2'000'000; }},
      {"a sleep cut short by 200 us", [](int) { return -200'000; }},
      {"wakes scattered up to 1.5 ms late", scattered},
      {"late only now and then", [](int sleep) { return sleep % 97 == 0 ? 900'000 : 10'000; }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    DrivenClock clock;
    clock.lateness = c.lateness;
    StampingDevice device(clock);
    ByteWriter writer(&device, Pace::kReal, Waits::kSleepThenSpin, &clock);
    for (int i = 0; i < 1000; ++i) pulse(writer);
    ASSERT_EQ(device.stamps.size(), 3000u);
    for (std::size_t i = 0; i < device.stamps.size(); i += 3) {
      const std::int64_t waited = device.stamps[i + 1] - device.stamps[i];
      ASSERT_GE(waited, kStepWait) << "the strobe of pulse " << i / 3 << " came early";
    }
    EXPECT_GT(clock.sleeps, 900) << "the waits slept";
  }
}

TEST(TimerWaits, SleepMostOfTheWaitAndSpinOnlyItsEnd) {
  DrivenClock clock;
  clock.lateness = [](int) { return 40'000; };
  StampingDevice device(clock);
  ByteWriter writer(&device, Pace::kReal, Waits::kSleepThenSpin, &clock);
  for (int i = 0; i < 600; ++i) pulse(writer);
  // The last pulse, once the margin has followed the wakes for 600 of them.
  const std::int64_t data = device.stamps[device.stamps.size() - 3];
  const std::int64_t strobe = device.stamps[device.stamps.size() - 2];
  const std::int64_t spun = strobe - clock.woke_at;
  EXPECT_LT(spun, 100'000) << "spun after the wake, ns";
  EXPECT_GT(clock.woke_at - data, kStepWait - 200'000) << "slept, ns";
  EXPECT_LE(strobe - data - kStepWait, DrivenClock::kReading) << "ended at the deadline";
}

TEST(TimerWaits, TheMarginGrowsAfterALateWakeAndShrinksWhenTheyStop) {
  DrivenClock clock;
  const int phase_end_first = 600, phase_end_late = 620;
  clock.lateness = [&](int sleep) { return sleep > phase_end_first && sleep <= phase_end_late ? 400'000 : 40'000; };
  StampingDevice device(clock);
  ByteWriter writer(&device, Pace::kReal, Waits::kSleepThenSpin, &clock);
  const auto lateness_of_last_strobe = [&] {
    const std::size_t n = device.stamps.size();
    return device.stamps[n - 2] - device.stamps[n - 3] - kStepWait;
  };
  const auto spun_in_last_wait = [&] { return device.stamps[device.stamps.size() - 2] - clock.woke_at; };
  for (int i = 0; i < 600; ++i) pulse(writer);
  EXPECT_LE(lateness_of_last_strobe(), DrivenClock::kReading);
  pulse(writer);  // the first wake 400 us late: its strobe is late
  EXPECT_GT(lateness_of_last_strobe(), 300'000);
  pulse(writer);  // the margin has grown: on time again
  EXPECT_LE(lateness_of_last_strobe(), DrivenClock::kReading);
  for (int i = 0; i < 18; ++i) pulse(writer);
  EXPECT_LE(lateness_of_last_strobe(), DrivenClock::kReading);
  for (int i = 0; i < 600; ++i) pulse(writer);  // the late spell is forgotten
  EXPECT_LT(spun_in_last_wait(), 100'000);
  EXPECT_LE(lateness_of_last_strobe(), DrivenClock::kReading);
}

TEST(TimerWaits, ShortWaitsAndTheBusyWaitAreSpunWhole) {
  struct Case {
    const char* name;
    Waits waits;
    std::uint16_t count;
    std::int64_t least;  // ns from the data byte to the strobe
  };
  const Case cases[] = {
      {"a step delay of 0 (one period)", Waits::kSleepThenSpin, 0, 838},
      {"a step delay of 20 (21 periods, 17.6 us)", Waits::kSleepThenSpin, 20, 17'600},
      {"the busy wait at the default step delay", Waits::kSpin, 4000, kStepWait},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    DrivenClock clock;
    StampingDevice device(clock);
    ByteWriter writer(&device, Pace::kReal, c.waits, &clock);
    for (int i = 0; i < 10; ++i) pulse(writer, c.count);
    EXPECT_EQ(clock.sleeps, 0);
    for (std::size_t i = 0; i < device.stamps.size(); i += 3)
      EXPECT_GE(device.stamps[i + 1] - device.stamps[i], c.least);
  }
}

TEST(TimerWaits, AtPaceNoneNothingWaits) {
  DrivenClock clock;
  StampingDevice device(clock);
  ByteWriter writer(&device, Pace::kNone, Waits::kSleepThenSpin, &clock);
  const std::int64_t start = clock.time;
  for (int i = 0; i < 10; ++i) pulse(writer);
  EXPECT_EQ(clock.time, start) << "not even a clock reading";
  EXPECT_EQ(device.stamps.size(), 30u);
}

TEST(SystemMonotonicClock, ASleepNeverEndsBeforeItsDeadline) {
  system::SystemMonotonicClock clock;
  for (const std::int64_t ahead : {0, 1'000, 200'000, 2'000'000}) {
    SCOPED_TRACE(ahead);
    const std::int64_t deadline = clock.now() + ahead;
    clock.sleep_until(deadline);
    EXPECT_GE(clock.now(), deadline);
  }
}

}  // namespace
}  // namespace xy
