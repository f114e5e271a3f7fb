// Pulse timing of a drawing run at the real pace, without a screen and with
// the full screen's painter painting every change on a terminal (a
// pseudo-terminal drained at full speed, and one drained as slowly as a
// 9600-baud line), and on the fast one with the progress bar, which is
// told inside the pulses' waits every sixteen pulses. The figure that
// matters is the lateness of each strobe after the end of its wait:
// neither the painter nor the progress must add to it.
//
//   build/bench/full_screen_pulse_bench --benchmark_counters_tabular=true
//
// Each case runs five times; the median of each figure is the one to read
// (a shared or virtual machine adds spikes of its own to every case).

#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <ctime>
#include <fstream>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "pc/answering_keys.h"
#include "console/drawing_progress.h"
#include "console/program.h"
#include "console/script_keys.h"
#include "plotter/plotter_port.h"
#include "pc/screen_model.h"
#include "system/steady_clock.h"
#include "terminal/terminal_painter.h"

namespace {

using namespace xy;

std::int64_t now_ns() {
  timespec t{};
  clock_gettime(CLOCK_MONOTONIC, &t);
  return static_cast<std::int64_t>(t.tv_sec) * 1000000000 + t.tv_nsec;
}

// The plotter port of the program, timed: every data-register write is
// stamped, every wait noted, into storage reserved beforehand (nothing is
// allocated on the pulse path). Start-up runs unpaced, the drawing paced.
class TimedPort final : public driver::Port {
 public:
  explicit TimedPort(std::size_t capacity) {
    writes_.reserve(capacity);
    waits_.reserve(capacity);
  }
  void write_data(std::uint8_t byte) override {
    active_->write_data(byte);
    if (recording_ && writes_.size() < writes_.capacity()) writes_.push_back(now_ns());
  }
  std::uint8_t read_data() override { return active_->read_data(); }
  void wait(std::uint16_t count) override {
    if (recording_ && waits_.size() < waits_.capacity())
      waits_.push_back({writes_.size(), driver::timer_wait_periods(count)});
    active_->wait(count);
  }

  void pace_real() {
    real_.write_data(unpaced_.read_data());
    active_ = &real_;
    recording_ = true;
  }

  // Lateness of the write after each wait, past the wait's end, in ns.
  std::vector<double> lateness() const {
    std::vector<double> out;
    for (const auto& wait : waits_) {
      if (wait.writes_before == 0 || wait.writes_before >= writes_.size() || wait.periods == 0) continue;
      const double end = static_cast<double>(writes_[wait.writes_before - 1]) +
                         wait.periods * 1e9 / driver::kTimerHz;
      out.push_back(static_cast<double>(writes_[wait.writes_before]) - end);
    }
    return out;
  }

 private:
  struct Wait {
    std::size_t writes_before;
    std::uint32_t periods;
  };
  plotter::PlotterPort unpaced_{nullptr, plotter::Pace::kNone, nullptr};
  plotter::PlotterPort real_{nullptr, plotter::Pace::kReal, nullptr};
  driver::Port* active_ = &unpaced_;
  bool recording_ = false;
  std::vector<std::int64_t> writes_;
  std::vector<Wait> waits_;
};

// Moves of 4 steps each, the position on screen changing at every one.
std::string write_drawing() {
  const std::string path = "/tmp/xy4140-bench-" + std::to_string(::getpid()) + ".hpg";
  std::ofstream file(path);
  file << "PD;";
  for (int i = 0; i < 400; ++i) file << "PA" << (i % 2 ? 16 * i : 16 * i + 8) << "," << 16 * (i % 7) << ";";
  file << "PU;\n";
  return path;
}

enum Screen { kNoScreen, kFastTerminal, kSlowTerminal, kFastTerminalWithProgress };

void BM_DrawingRunPulseTiming(benchmark::State& state) {
  const auto screen = static_cast<Screen>(state.range(0));
  const std::string drawing = write_drawing();
  std::vector<double> lateness;
  std::size_t frames_bytes = 0;
  for (auto _ : state) {
    TimedPort port(1 << 20);
    pc::ScreenModel model;
    pc::AnsweringKeys keys;
    console::Program program(port, model, keys);

    int master = -1, slave = -1;
    std::unique_ptr<terminal::TerminalPainter> painter;
    std::atomic<bool> draining{true};
    std::thread drain;
    if (screen != kNoScreen) {
      winsize size{};
      size.ws_col = 80;
      size.ws_row = 25;
      openpty(&master, &slave, nullptr, nullptr, &size);
      fcntl(slave, F_SETFL, fcntl(slave, F_GETFL) | O_NONBLOCK);
      painter = std::make_unique<terminal::TerminalPainter>(model, slave);
      painter->start();
      drain = std::thread([&, screen] {
        char bytes[4096];
        while (draining.load()) {
          pollfd in{master, POLLIN, 0};
          if (poll(&in, 1, 20) <= 0) continue;
          // 9600 baud: 960 bytes a second, read as 96 bytes every 100 ms.
          const std::size_t chunk = screen == kSlowTerminal ? 96 : sizeof bytes;
          const ssize_t n = read(master, bytes, chunk);
          if (n > 0) frames_bytes += static_cast<std::size_t>(n);
          if (screen == kSlowTerminal) std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
      });
    }

    console::ScreenProgressBar bar(model);
    console::DrawingProgress progress(program, bar, console::Planning::kDryRun,
                                      system::steady_seconds);
    if (screen == kFastTerminalWithProgress) program.drawing_run.observer = &progress;

    program.start_up(drawing.c_str());
    program.driver.set_step_delay(600);  // 0.5 ms a step: 2 kHz
    port.pace_real();
    program.run_drawing();
    program.drawing_run.observer = nullptr;

    if (painter) painter->finish(std::chrono::milliseconds(100));
    draining.store(false);
    if (drain.joinable()) drain.join();
    if (master >= 0) close(master);
    if (slave >= 0) close(slave);
    lateness = port.lateness();
  }
  std::remove(drawing.c_str());
  std::sort(lateness.begin(), lateness.end());
  const auto percentile = [&](double p) {
    if (lateness.empty()) return 0.0;
    return lateness[static_cast<std::size_t>(p * static_cast<double>(lateness.size() - 1))] / 1000.0;
  };
  state.counters["waits"] = static_cast<double>(lateness.size());
  state.counters["late_p50_us"] = percentile(0.50);
  state.counters["late_p99_us"] = percentile(0.99);
  state.counters["late_p999_us"] = percentile(0.999);
  state.counters["late_max_us"] = percentile(1.0);
  state.counters["terminal_bytes"] = static_cast<double>(frames_bytes);
}

BENCHMARK(BM_DrawingRunPulseTiming)
    ->ArgName("screen")
    ->Arg(kNoScreen)
    ->Arg(kFastTerminal)
    ->Arg(kSlowTerminal)
    ->Arg(kFastTerminalWithProgress)
    ->Iterations(1)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true)
    ->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
