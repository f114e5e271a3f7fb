// Pulse timing at pace real, on the real clock: a line of thousands of
// pulses at the default step delay (4000 counts, 4001 periods, 3.3532 ms)
// through the port's device path, every byte time-stamped by a device that
// only records.
//
// Reported (microseconds unless named otherwise):
//   interval_error_median/p99/max  strobe-to-strobe interval less 3.3532 ms
//   early_margin_min               the least time a strobe came after its
//                                  wait was over (negative: early; must not be)
//   drift                          last strobe less first, less the waits
//   overrun_percent                the whole run against the sum of its waits
//                                  (goal: within 0.5 %)
// The stall run sleeps 20 ms inside one pulse, as a stalled machine would,
// and reports after_stall_min_error: the shortest interval after it less
// 3.3532 ms (negative would be a catch-up burst; must not be).
//
// Run on a quiet machine: busy-waiting shares the core with whatever else
// runs, and the scheduler's interruptions show in p99 and max.

#include <benchmark/benchmark.h>

#include <time.h>

#include <algorithm>
#include <vector>

#include "driver/driver.h"
#include "plotter/plotter_port.h"

namespace {

double now_seconds() {
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

// Notes when each byte came, into room made beforehand.
class StampingDevice final : public xy::plotter::PortDevice {
 public:
  explicit StampingDevice(std::size_t bytes) { seconds_.reserve(bytes); }
  void write(std::uint8_t byte) override {
    seconds_.push_back(now_seconds());
    if (stall_at_ && seconds_.size() == stall_at_) {
      const timespec stall{0, 20'000'000};
      nanosleep(&stall, nullptr);
    }
    (void)byte;
  }
  void stall_at_byte(std::size_t index) { stall_at_ = index; }
  const std::vector<double>& seconds() const { return seconds_; }

 private:
  std::vector<double> seconds_;
  std::size_t stall_at_ = 0;
};

constexpr double kMicro = 1e6;

double percentile(std::vector<double> values, double fraction) {
  std::sort(values.begin(), values.end());
  return values[static_cast<std::size_t>(fraction * static_cast<double>(values.size() - 1))];
}

struct Run {
  std::vector<double> data, strobe;  // the times of each pulse's bytes
  double started = 0, ended = 0;
};

Run pulse_line(int pulses, std::size_t stall_pulse) {
  StampingDevice device(static_cast<std::size_t>(pulses) * 3);
  if (stall_pulse) device.stall_at_byte(stall_pulse * 3);  // the strobe-low byte
  xy::plotter::PlotterPort port(&device, xy::plotter::Pace::kReal, nullptr,
                                 xy::plotter::Mechanism(xy::plotter::Travel{70000, 70000}));
  xy::driver::Driver driver(port);
  driver.set_step_delay(4000);
  Run run;
  run.started = now_seconds();
  driver.drv_move_to(static_cast<std::uint16_t>(pulses), 0);
  run.ended = now_seconds();
  for (int i = 0; i < pulses; ++i) {
    run.data.push_back(device.seconds()[3 * i]);
    run.strobe.push_back(device.seconds()[3 * i + 1]);
  }
  return run;
}

const double kWait = xy::driver::timer_wait_periods(4000) / xy::driver::kTimerHz;

void BM_PulseTimingSteady(benchmark::State& state) {
  const int pulses = static_cast<int>(state.range(0));
  Run run;
  for (auto _ : state) run = pulse_line(pulses, 0);
  std::vector<double> errors, margins;
  for (int i = 1; i < pulses; ++i) errors.push_back((run.strobe[i] - run.strobe[i - 1] - kWait) * kMicro);
  for (int i = 0; i < pulses; ++i) margins.push_back((run.strobe[i] - run.data[i] - kWait) * kMicro);
  state.counters["interval_error_median"] = percentile(errors, 0.5);
  state.counters["interval_error_p99"] = percentile(errors, 0.99);
  state.counters["interval_error_max"] = percentile(errors, 1.0);
  state.counters["early_margin_min"] = percentile(margins, 0.0);
  state.counters["early_margin_median"] = percentile(margins, 0.5);
  std::vector<double> gaps;
  for (int i = 1; i < pulses; ++i) gaps.push_back((run.data[i] - run.strobe[i - 1]) * kMicro);
  state.counters["strobe_to_next_byte_median"] = percentile(gaps, 0.5);
  state.counters["drift"] = (run.strobe.back() - run.strobe.front() - (pulses - 1) * kWait) * kMicro;
  state.counters["overrun_percent"] = ((run.ended - run.started) / (pulses * kWait) - 1) * 100;
}
BENCHMARK(BM_PulseTimingSteady)->Arg(3000)->Iterations(1)->Unit(benchmark::kMillisecond);

void BM_PulseTimingAfterAStall(benchmark::State& state) {
  const int pulses = static_cast<int>(state.range(0));
  const std::size_t stall = static_cast<std::size_t>(pulses / 2);
  Run run;
  for (auto _ : state) run = pulse_line(pulses, stall);
  std::vector<double> after;
  for (int i = static_cast<int>(stall) + 1; i < pulses; ++i)
    after.push_back((run.strobe[i] - run.strobe[i - 1] - kWait) * kMicro);
  std::vector<double> margins;
  for (int i = 0; i < pulses; ++i) margins.push_back((run.strobe[i] - run.data[i] - kWait) * kMicro);
  state.counters["stalled_interval_error"] = (run.strobe[stall] - run.strobe[stall - 1] - kWait) * kMicro;
  state.counters["after_stall_min_error"] = percentile(after, 0.0);
  state.counters["after_stall_median_error"] = percentile(after, 0.5);
  state.counters["early_margin_min"] = percentile(margins, 0.0);
}
BENCHMARK(BM_PulseTimingAfterAStall)->Arg(600)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
