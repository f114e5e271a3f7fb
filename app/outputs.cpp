#include "app/outputs.h"

#include <ctime>
#include <fstream>

namespace xy::app {
namespace {

// How often a drawing made at the real pace is written while it goes on.
constexpr std::int64_t kLiveIntervalMs = 3000;

std::int64_t monotonic_ms() {
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  return static_cast<std::int64_t>(now.tv_sec) * 1000 + now.tv_nsec / 1000000;
}

}  // namespace

std::string Outputs::open_trace_and_screen() {
  if (options_.trace) {
    if (auto message = trace_->open(*options_.trace); !message.empty()) return message;
  }
  // The screen file is created now and written at the end.
  if (options_.screen) {
    std::ofstream probe(*options_.screen, std::ios::binary | std::ios::trunc);
    if (!probe) return "cannot create the screen file " + *options_.screen;
  }
  return {};
}

std::string Outputs::start_drawing(platform::PlotterPort& port) {
  if (!options_.svg) return {};
  drawing_ = std::make_unique<platform::SvgDrawing>(port.mechanism(),
                                                    platform::SvgOptions{options_.svg_fit});
  write_drawing();
  if (!drawing_error.empty()) return drawing_error;
  // At the real pace a plot takes hours: the file follows it.
  if (options_.pace_real) drawing_->set_live(*options_.svg, kLiveIntervalMs, monotonic_ms);
  port.set_drawing(drawing_.get());
  return {};
}

void Outputs::write_drawing() {
  if (!drawing_ || !drawing_error.empty()) return;
  drawing_error = drawing_->write(*options_.svg);
}

void Outputs::write_screen(const platform::ScreenModel& model) {
  if (!options_.screen) return;
  const std::string& path = *options_.screen;
  std::ofstream file(path, std::ios::binary | std::ios::trunc);
  if (!file) {
    screen_error = "cannot create the screen file " + path;
    return;
  }
  file << model.text();
  file.close();
  if (!file) screen_error = "writing the screen file " + path + " failed";
}

void Outputs::close(platform::PlotterPort& port) {
  trace_error = trace_->close();
  write_drawing();
  port.set_drawing(nullptr);
}

}  // namespace xy::app
