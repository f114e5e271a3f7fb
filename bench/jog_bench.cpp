// How fast a hold loop of manual control steps: with no jog pace (the pass
// rate that --jog-rate exists to tame), with the timer waits spent (real) or
// only counted; and paced at the default 250 steps a second on the wall
// clock. A held Up for `passes` passes, on the simulated plotter.

#include <benchmark/benchmark.h>

#include <string>

#include "console/program.h"
#include "console/script_keys.h"
#include "input/key_script.h"
#include "plotter/plotter_port.h"

namespace {

void held_up_key(benchmark::State& state, xy::plotter::Pace pace, int jog_rate = 0) {
  const int passes = static_cast<int>(state.range(0));
  const std::string text = "<Up*" + std::to_string(passes) + "><Esc>";
  const auto script = std::get<std::vector<xy::input::ScriptKey>>(xy::input::parse_key_script(text));
  for (auto _ : state) {
    state.PauseTiming();
    xy::plotter::PlotterPort port(nullptr, pace, nullptr);
    xy::pc::ScreenModel screen;
    xy::console::ScriptKeys keys(script);
    xy::console::Program program(port, screen, keys);
    xy::system::MonotonicJogClock clock;
    xy::system::JogPacer pacer(clock, jog_rate);
    if (jog_rate > 0) program.set_jog_pacer(&pacer);
    state.ResumeTiming();
    program.manual_control();
    benchmark::DoNotOptimize(program.driver.state().drv_y);
  }
  state.SetItemsProcessed(state.iterations() * passes);  // steps
}

void BM_HeldKeyUnpacedTimerSpent(benchmark::State& state) { held_up_key(state, xy::plotter::Pace::kReal); }
void BM_HeldKeyUnpacedTimerCounted(benchmark::State& state) { held_up_key(state, xy::plotter::Pace::kNone); }

void BM_HeldKeyPacedAt250(benchmark::State& state) { held_up_key(state, xy::plotter::Pace::kReal, 250); }

BENCHMARK(BM_HeldKeyUnpacedTimerSpent)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_HeldKeyUnpacedTimerCounted)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_HeldKeyPacedAt250)->Arg(250)->Iterations(3)->UseRealTime()->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
