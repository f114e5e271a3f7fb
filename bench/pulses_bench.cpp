// Pulses per second of the simulated plotter at --pace none: the preview's
// speed. Each pulse is a data byte, a counted wait and the strobe, decoded by
// the mechanism; the goal is at least 50 million a second.

#include <benchmark/benchmark.h>

#include "driver/driver.h"
#include "platform/plotter_port.h"

namespace {

void BM_LinePulses(benchmark::State& state) {
  xy::platform::PlotterPort port(nullptr, xy::platform::Pace::kNone, nullptr);
  xy::driver::Driver driver(port);
  driver.settings.step_delay = 4000;
  std::uint64_t pulses = 0;
  bool out = true;
  for (auto _ : state) {
    // A diagonal of 60000 by 25000 steps, and back.
    driver.drv_move_to(out ? 60000 : 0, out ? 25000 : 0);
    out = !out;
    pulses += 85000;
  }
  benchmark::DoNotOptimize(port.mechanism().x());
  state.counters["pulses/s"] = benchmark::Counter(static_cast<double>(pulses), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_LinePulses)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
