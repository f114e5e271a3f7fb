#include "app/outputs.h"

#include <filesystem>
#include <fstream>

namespace xy::app {
namespace {

// "out.svg" and page 2: "out-2.svg" in the same folder.
std::string page_path(const std::string& first, int page) {
  const std::filesystem::path path(first);
  std::filesystem::path name = path.stem();
  name += "-" + std::to_string(page);
  name += path.extension();
  return (path.parent_path() / name).string();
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
  drawing_ = std::make_unique<platform::SvgDrawing>(port.mechanism());
  drawing_path_ = *options_.svg;
  write_drawing();
  if (!drawing_error.empty()) return drawing_error;
  port.set_drawing(drawing_.get());
  return {};
}

void Outputs::write_drawing() {
  if (!drawing_ || !drawing_error.empty()) return;
  drawing_error = drawing_->write(drawing_path_);
}

void Outputs::start_page(int page, platform::PlotterPort& port) {
  if (!drawing_) return;
  write_drawing();
  auto next = std::make_unique<platform::SvgDrawing>(port.mechanism());
  port.set_drawing(next.get());
  drawing_ = std::move(next);
  drawing_path_ = page_path(*options_.svg, page);
  write_drawing();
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
