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
// BM_SleepingAgainstBusy runs the same line with the waits that sleep and
// spin only their end (the program's) and with the busy wait of before, in
// turn, for several rounds, and reports for each the medians over the
// rounds of the CPU time against the wall time (cpu_percent: the goal for
// sleeping is at most 10 %), the interval error's p99 (at most the busy
// wait's and at most 50 us), the whole run against its waits
// (overrun_percent: within 0.2 %), and the worst early_margin_min. Where the
// process may, a third way runs the sleeping waits under the real-time
// policy the program takes at pace real (rt_*, system/real_time.h); where
// it may not, rt_allowed is 0 and the program's waits are the sleeping_*.
//
// Run on a quiet machine: busy-waiting shares the core with whatever else
// runs, and the scheduler's interruptions show in p99 and max.

#include <benchmark/benchmark.h>

#include <pthread.h>
#include <sched.h>
#include <sys/mman.h>
#include <time.h>

#include <algorithm>
#include <string>
#include <vector>

#include "driver/driver.h"
#include "plotter/plotter_port.h"
#include "system/real_time.h"

namespace {

double seconds_of(clockid_t clock) {
  timespec now{};
  clock_gettime(clock, &now);
  return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

double now_seconds() { return seconds_of(CLOCK_MONOTONIC); }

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
  std::uint16_t address() const override { return 0x378; }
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
  double cpu = 0;  // seconds of CPU the process spent on the line
};

Run pulse_line(int pulses, std::size_t stall_pulse,
               xy::plotter::Waits waits = xy::plotter::Waits::kSleepThenSpin) {
  StampingDevice device(static_cast<std::size_t>(pulses) * 3);
  if (stall_pulse) device.stall_at_byte(stall_pulse * 3);  // the strobe-low byte
  xy::plotter::PlotterPort port(&device, xy::plotter::Pace::kReal, nullptr,
                                 xy::plotter::Mechanism(xy::plotter::Travel{70000, 70000}), waits);
  xy::driver::Driver driver(port);
  driver.settings.step_delay = 4000;
  Run run;
  const double cpu_before = seconds_of(CLOCK_PROCESS_CPUTIME_ID);
  run.started = now_seconds();
  driver.drv_move_to(static_cast<std::uint16_t>(pulses), 0);
  run.ended = now_seconds();
  run.cpu = seconds_of(CLOCK_PROCESS_CPUTIME_ID) - cpu_before;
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

// The figures of one line of pulses.
struct Figures {
  double cpu_percent, p50, p99, max, early_min, overrun_percent;
  double strobe_late_p99, strobe_late_p999;  // strobe less its deadline
};

Figures figures_of(const Run& run) {
  const std::size_t pulses = run.strobe.size();
  std::vector<double> errors, margins;
  for (std::size_t i = 1; i < pulses; ++i)
    errors.push_back((run.strobe[i] - run.strobe[i - 1] - kWait) * kMicro);
  for (std::size_t i = 0; i < pulses; ++i) margins.push_back((run.strobe[i] - run.data[i] - kWait) * kMicro);
  const double wall = run.ended - run.started;
  return {run.cpu / wall * 100,        percentile(errors, 0.5), percentile(errors, 0.99),
          percentile(errors, 1.0),     percentile(margins, 0.0),
          (wall / (static_cast<double>(pulses) * kWait) - 1) * 100,
          percentile(margins, 0.99),   percentile(margins, 0.999)};
}

// Back to the ordinary policy after the program's enter_real_time().
void leave_real_time() {
  munlockall();
  sched_param param{};
  pthread_setschedparam(pthread_self(), SCHED_OTHER, &param);
}

void report(benchmark::State& state, const std::string& way, std::vector<Figures> rounds) {
  const auto median = [&](double Figures::*field) {
    std::vector<double> values;
    for (const Figures& f : rounds) values.push_back(f.*field);
    return percentile(values, 0.5);
  };
  const auto worst = [&](double Figures::*field, bool lowest) {
    double value = rounds.front().*field;
    for (const Figures& f : rounds) value = lowest ? std::min(value, f.*field) : std::max(value, f.*field);
    return value;
  };
  state.counters[way + "_cpu_percent"] = median(&Figures::cpu_percent);
  state.counters[way + "_p50"] = median(&Figures::p50);
  state.counters[way + "_p99"] = median(&Figures::p99);
  state.counters[way + "_p99_worst"] = worst(&Figures::p99, false);
  state.counters[way + "_max"] = worst(&Figures::max, false);
  state.counters[way + "_early_margin_min"] = worst(&Figures::early_min, true);
  state.counters[way + "_overrun_percent"] = median(&Figures::overrun_percent);
  state.counters[way + "_strobe_late_p99"] = median(&Figures::strobe_late_p99);
  state.counters[way + "_strobe_late_p999"] = median(&Figures::strobe_late_p999);
}

void BM_SleepingAgainstBusy(benchmark::State& state) {
  const int pulses = static_cast<int>(state.range(0));
  const int rounds = static_cast<int>(state.range(1));
  std::vector<Figures> busy, sleeping, real_time;
  bool real_time_allowed = true;
  for (auto _ : state) {
    for (int round = 0; round < rounds; ++round) {
      busy.push_back(figures_of(pulse_line(pulses, 0, xy::plotter::Waits::kSpin)));
      sleeping.push_back(figures_of(pulse_line(pulses, 0, xy::plotter::Waits::kSleepThenSpin)));
      if (real_time_allowed &&
          (real_time_allowed = xy::system::enter_real_time() == xy::system::RealTime::kGranted)) {
        real_time.push_back(figures_of(pulse_line(pulses, 0, xy::plotter::Waits::kSleepThenSpin)));
        leave_real_time();
      }
    }
  }
  report(state, "busy", busy);
  report(state, "sleeping", sleeping);
  state.counters["rt_allowed"] = real_time.empty() ? 0 : 1;
  if (!real_time.empty()) report(state, "rt", real_time);
}
BENCHMARK(BM_SleepingAgainstBusy)->Args({3000, 3})->Iterations(1)->Unit(benchmark::kSecond);

}  // namespace

BENCHMARK_MAIN();
