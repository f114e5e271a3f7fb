// How soon the space bar pauses a long PD at the real pace: PDs of 10,000
// pairs in all, each a move of `steps` steps (step_delay 4000, 3.35 ms a
// step), on the simulated plotter with the timer waits spent. A thread
// types the space through the keyboard hook, as the terminal's input thread
// would, at a different moment of each iteration; the time measured runs
// from the key to the pause's key read, after the move under way has ended
// and the pen has been lifted (a pen delay of 18000, 15.1 ms). Counters:
// the duration of one pair's move and of the lift, the worst time, the
// share of one move the run went on for after the key (on average), and the
// most moves that ended between the key and the pause (1: the pause came at
// the end of the move under way, whatever the machine's load did to the
// move's length).

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "console/live_keys.h"
#include "console/program.h"
#include "driver/port.h"
#include "plotter/plotter_port.h"

namespace {

using Clock = std::chrono::steady_clock;

// The live keyboard, with the pause's key read timed and answered with Z,
// which ends the run.
class TimedKeys final : public xy::pc::Keys {
 public:
  explicit TimedKeys(xy::console::LiveKeys& live) : live_(live) {}
  void install_kbd_hook() override { live_.install_kbd_hook(); }
  void restore_kbd_vector() override { live_.restore_kbd_vector(); }
  std::uint16_t read_key() override {
    paused_at = Clock::now();
    return 0x2C5A;  // Z
  }
  bool key_waiting() override { return live_.key_waiting(); }
  // The glance between two moves, timed: the one that finds the space ends
  // the move that was under way when it came.
  std::optional<std::uint16_t> take_waiting_key() override {
    glances.push_back(Clock::now());
    auto key = live_.take_waiting_key();
    if (key && !found) found = glances.size();
    return key;
  }
  std::uint8_t last_scan() override { return live_.last_scan(); }
  void set_key_hold(bool hold) override { live_.set_key_hold(hold); }

  Clock::time_point paused_at;
  std::vector<Clock::time_point> glances;
  std::size_t found = 0;  // the glance that found the space, from 1

 private:
  xy::console::LiveKeys& live_;
};

// 10,000 pairs there and back along X, drawn. A command text holds at most
// 4096 characters (hpgl::xy4140::kCommandCapacity), so they come as PDs of 500
// pairs each.
std::string long_pd(int steps) {
  const std::string there_and_back = std::to_string(steps * 4) + ",0,0,0,";
  std::string drawing = "PA0,0;";
  for (int command = 0; command < 20; ++command) {
    drawing += "PD";
    for (int i = 0; i < 250; ++i) drawing += there_and_back;
    drawing.back() = ';';
  }
  return drawing + "PU;";
}

void BM_SpacePausesALongPd(benchmark::State& state) {
  const int steps = static_cast<int>(state.range(0));
  const std::string drawing = long_pd(steps);
  constexpr std::uint16_t kStepDelay = 4000, kPenDelay = 18000;
  const double move_seconds = steps * xy::driver::timer_wait_periods(kStepDelay) / xy::driver::kTimerHz;
  const double lift_seconds = xy::driver::timer_wait_periods(kPenDelay) / xy::driver::kTimerHz;
  double worst = 0, rest_of_move = 0, most_moves = 0;
  int iteration = 0;
  for (auto _ : state) {
    xy::plotter::PlotterPort port(nullptr, xy::plotter::Pace::kReal, nullptr,
                                   xy::plotter::Mechanism({100000, 100000}, {0, 0}));
    xy::pc::ScreenModel screen;
    xy::console::LiveKeys live;
    TimedKeys keys(live);
    xy::console::Program program(port, screen, keys);
    program.driver.set_speeds(kStepDelay, kPenDelay);
    program.plot_file.open_bytes(drawing);
    keys.install_kbd_hook();

    // A different moment of the move each time.
    const auto delay = std::chrono::microseconds(200000 + 3371 * (iteration++ % 97));
    Clock::time_point typed_at;
    std::thread typist([&] {
      std::this_thread::sleep_for(delay);
      typed_at = Clock::now();
      live.scan_code(0x39, ' ');  // space pressed
      live.scan_code(0xB9, {});   // and released
    });
    program.run_drawing();
    typist.join();
    const double latency = std::chrono::duration<double>(keys.paused_at - typed_at).count();
    state.SetIterationTime(latency);
    worst = std::max(worst, latency);
    if (program.drawing_run.early_stops.empty()) state.SkipWithError("the run did not pause");
    rest_of_move += latency > lift_seconds ? (latency - lift_seconds) / move_seconds : 0;
    // Moves begun from the key to the pause: the glances after the key up
    // to the one that found it, each at the end of a move.
    std::size_t moves = 0;
    for (std::size_t i = 0; i < keys.found; ++i) moves += keys.glances[i] >= typed_at ? 1 : 0;
    most_moves = std::max(most_moves, static_cast<double>(moves));
  }
  state.counters["move_ms"] = move_seconds * 1000;
  state.counters["lift_ms"] = lift_seconds * 1000;
  state.counters["worst_ms"] = worst * 1000;
  state.counters["moves_waited"] = rest_of_move / static_cast<double>(state.iterations());
  state.counters["moves_ended_max"] = most_moves;
}

BENCHMARK(BM_SpacePausesALongPd)
    ->Arg(1)
    ->Arg(10)
    ->Arg(100)
    ->Iterations(20)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
