// What a chord of AA and CI costs beside its steps (sine, cosine, rounding,
// the position shown on screen, the pen command), and what a circle that is
// refused for its chord count costs to find out. The port only counts.

#include <benchmark/benchmark.h>

#include <string>

#include "pc/answering_keys.h"
#include "screen/screen.h"
#include "console/script_keys.h"
#include "driver/driver.h"
#include "hpgl/plotter_motion.h"
#include "hpgl/xy4140/interpreter.h"
#include "system/input_file.h"
#include "pc/screen_model.h"

namespace {

class CountingPort : public xy::driver::Port {
 public:
  void write_data(std::uint8_t byte) override { last_ = byte, ++writes; }
  std::uint8_t read_data() override { return last_; }
  void wait(std::uint16_t) override {}
  std::uint64_t writes = 0;

 private:
  std::uint8_t last_ = 0;
};

struct Plotter {
  CountingPort port;
  xy::driver::Driver driver{port};
  xy::pc::ScreenModel model;
  xy::screen::Screen screen{model};
  xy::pc::AnsweringKeys keys;
  xy::system::InputFile file;
  xy::hpgl::Checkpoint checkpoint{driver, screen, keys};
  xy::hpgl::PlotterMotion motion{driver, screen, keys, checkpoint};
  xy::hpgl::CommandReport report{screen};
  xy::hpgl::xy4140::Interpreter interpreter{motion, report, file};

  void execute(const std::string& text) {
    auto& state = interpreter.state;
    text.copy(state.cmd_buf.data(), text.size());
    state.cmd_buf[text.size()] = '\0';
    state.cmd_length = text.size();
    interpreter.dispatch_command();
  }
};

// A circle of 720 chords with the pen on its centre: radius 0, so every chord
// is a move of length zero and only the chord's own work is timed.
void BM_CircleChordsWithoutSteps(benchmark::State& state) {
  Plotter plotter;
  plotter.interpreter.state.plot_x = 1000.0f;
  plotter.interpreter.state.plot_y = 1000.0f;
  for (auto _ : state) plotter.execute("CI0,0.5;");
  state.SetItemsProcessed(state.iterations() * 720);
}
BENCHMARK(BM_CircleChordsWithoutSteps);

// A real circle: 72 chords of radius 1000 steps, pulses included.
void BM_CircleOfRadius1000Steps(benchmark::State& state) {
  Plotter plotter;
  plotter.interpreter.state.plot_x = 2000.0f;
  plotter.interpreter.state.plot_y = 2000.0f;
  plotter.driver.drv_set_position(2000, 2000);
  for (auto _ : state) plotter.execute("CI4000;");
  state.SetItemsProcessed(state.iterations() * 72);
}
BENCHMARK(BM_CircleOfRadius1000Steps);

// A chord angle that needs more chords than the bound: counted, then refused.
void BM_RefusedFineCircle(benchmark::State& state) {
  Plotter plotter;
  for (auto _ : state) plotter.execute("CI400,0.0003;");
}
BENCHMARK(BM_RefusedFineCircle);

}  // namespace

BENCHMARK_MAIN();
