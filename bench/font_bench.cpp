// The stroke font's own cost: characters drawn through the renderer and the
// line generator over a port that only counts bytes, so the figure is the
// program's work per character with no plotter attached.

#include <benchmark/benchmark.h>

#include <cstdint>

#include "driver/driver.h"
#include "driver/port.h"

namespace {

class CountingPort : public xy::driver::Port {
 public:
  void write_data(std::uint8_t byte) override {
    last_ = byte;
    ++bytes;
  }
  std::uint8_t read_data() override { return last_; }
  void wait(std::uint16_t) override {}
  std::uint64_t bytes = 0;

 private:
  std::uint8_t last_ = 0;
};

// Every printable character once, at the start-up size (3 steps a glyph
// unit), upright (0) and turned (1).
void BM_DrawPrintableCharacters(benchmark::State& state) {
  CountingPort port;
  xy::driver::Driver driver(port);
  driver.set_text_mode(static_cast<std::uint16_t>(state.range(0)));
  driver.drv_set_position(30000, 30000);
  for (auto _ : state) {
    for (int code = 32; code <= 126; ++code) driver.drv_draw_char(static_cast<std::int16_t>(code));
    driver.drv_set_position(30000, 30000);
  }
  state.SetItemsProcessed(state.iterations() * 95);
  state.counters["port bytes per char"] =
      benchmark::Counter(static_cast<double>(port.bytes) / (static_cast<double>(state.iterations()) * 95));
}
BENCHMARK(BM_DrawPrintableCharacters)->Arg(0)->Arg(1);

}  // namespace

BENCHMARK_MAIN();
