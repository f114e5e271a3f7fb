// Preview time of one line-only drawing in each dialect: the same file
// (PU, PA, PD of the XY 4140's own subset, 20,000 strokes of every slope
// and length up to 20 cm) drawn at pace none over the simulated plotter
// with its SVG drawing attached, as --svg previews it. Goal: the hpgl
// dialect within 1.5 times the xy4140 dialect's time.

#include <benchmark/benchmark.h>

#include <string>

#include "pc/answering_keys.h"
#include "console/program.h"
#include "console/script_keys.h"
#include "plotter/plotter_port.h"
#include "preview/svg.h"

namespace {

std::string line_drawing() {
  std::string drawing = "IN;SP1;";
  unsigned seed = 12345;
  const auto next = [&seed](unsigned range) {
    seed = seed * 1103515245u + 12345u;
    return (seed >> 8) % range;
  };
  for (int i = 0; i < 20000; ++i) {
    const unsigned x = next(16000), y = next(11000);
    drawing += "PU;PA" + std::to_string(x) + "," + std::to_string(y) + ";PD;PA" +
               std::to_string(x + next(8000)) + "," + std::to_string(y + next(8000)) + ";";
  }
  return drawing + "PU;PA0,0;";
}

void preview(benchmark::State& state, xy::input::DialectName dialect) {
  const std::string drawing = line_drawing();
  xy::plotter::PlotterPort port(nullptr, xy::plotter::Pace::kNone, nullptr,
                                 xy::plotter::Mechanism{xy::plotter::Travel{6000, 5000}});
  xy::preview::SvgDrawing svg(port.mechanism());
  port.set_drawing(&svg);
  xy::pc::ScreenModel screen;
  xy::pc::AnsweringKeys keys;
  xy::console::Program program(port, screen, keys);
  program.driver.set_speeds(4000, 18000);
  program.choose_dialect(dialect);
  program.hpgl_dialect.travel = {6000, 5000};
  program.plot_file.open_bytes(drawing);
  std::uint64_t strokes = 0;
  for (auto _ : state) {
    program.run_drawing();
    strokes += 20000;
  }
  state.counters["strokes_per_second"] =
      benchmark::Counter(static_cast<double>(strokes), benchmark::Counter::kIsRate);
}

void BM_PreviewXy4140Dialect(benchmark::State& state) { preview(state, xy::input::DialectName::kXy4140); }
BENCHMARK(BM_PreviewXy4140Dialect)->Unit(benchmark::kMillisecond);

void BM_PreviewHpglDialect(benchmark::State& state) { preview(state, xy::input::DialectName::kHpgl); }
BENCHMARK(BM_PreviewHpglDialect)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
