// Pulses per second at pace none: the line generator over the simulated
// plotter's port, as a preview drives it, with and without the observers.
// Goal: at least 50 million pulses a second with neither trace nor drawing.
//
// A preview follows a move that stays within the travel at once, so its
// figures count the pulses of whole moves; moves per second says how many.
// A move into an end stop is followed run by run (the last benchmark); with
// a trace every pulse is made and written one by one.

#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>

#include "driver/driver.h"
#include "plotter/plotter_port.h"
#include "preview/svg.h"
#include "plotter/trace.h"

namespace {

using xy::plotter::Mechanism;
using xy::plotter::Pace;
using xy::plotter::PlotterPort;

// Moves of every slope across a travel large enough that no step is lost
// (unless the port's travel is smaller).
void drive(benchmark::State& state, PlotterPort& port) {
  xy::driver::Driver driver(port);
  driver.set_speeds(4000, 18000);
  driver.drv_pen(4);
  std::uint64_t pulses = 0, moves = 0;
  std::uint16_t step = 1;
  for (auto _ : state) {
    moves += 2;
    const auto before = driver.counters.pulses_x + driver.counters.pulses_y;
    driver.drv_move_to(static_cast<std::uint16_t>(30000 + step * 7 % 20000),
                       static_cast<std::uint16_t>(20000 + step * 13 % 20000));
    driver.drv_move_to(static_cast<std::uint16_t>(step % 400), static_cast<std::uint16_t>(step % 300));
    pulses += driver.counters.pulses_x + driver.counters.pulses_y - before;
    step = static_cast<std::uint16_t>(step + 1);
  }
  state.counters["pulses_per_second"] =
      benchmark::Counter(static_cast<double>(pulses), benchmark::Counter::kIsRate);
  state.counters["moves_per_second"] =
      benchmark::Counter(static_cast<double>(moves), benchmark::Counter::kIsRate);
}

const Mechanism kLargeTravel{xy::plotter::Travel{70000, 70000}};

void BM_PulsesPaceNone(benchmark::State& state) {
  PlotterPort port(nullptr, Pace::kNone, nullptr, kLargeTravel);
  drive(state, port);
}
BENCHMARK(BM_PulsesPaceNone);

void BM_PulsesPaceNoneWithDrawing(benchmark::State& state) {
  PlotterPort port(nullptr, Pace::kNone, nullptr, kLargeTravel);
  xy::preview::SvgDrawing drawing(port.mechanism());
  port.set_drawing(&drawing);
  drive(state, port);
}
BENCHMARK(BM_PulsesPaceNoneWithDrawing);

void BM_PulsesPaceNoneIntoTheStops(benchmark::State& state) {
  // A travel of 100 x 100 mm: every move runs into a stop.
  PlotterPort port(nullptr, Pace::kNone, nullptr, Mechanism{xy::plotter::Travel{1000, 1000}});
  xy::preview::SvgDrawing drawing(port.mechanism());
  port.set_drawing(&drawing);
  drive(state, port);
}
BENCHMARK(BM_PulsesPaceNoneIntoTheStops);

void BM_PulsesPaceNoneWithTrace(benchmark::State& state) {
  auto trace = std::make_unique<xy::plotter::TraceWriter>();
  if (!trace->open("/dev/null").empty()) {
    state.SkipWithError("cannot open /dev/null");
    return;
  }
  PlotterPort port(nullptr, Pace::kNone, trace.get(), kLargeTravel);
  drive(state, port);
}
BENCHMARK(BM_PulsesPaceNoneWithTrace);

}  // namespace

BENCHMARK_MAIN();
