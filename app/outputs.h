#pragma once
// The files a run writes beside the plotter: the port trace, the drawing as
// SVG and the screen. Each path is checked before the first pulse, so that
// one that cannot be written is an error before anything moves; a write
// that fails later is a message for after the terminal is restored.

#include <memory>
#include <string>

#include "platform/input/command_line.h"
#include "platform/pc/screen_model.h"
#include "platform/plotter/plotter_port.h"
#include "platform/plotter/svg.h"
#include "platform/plotter/trace.h"

namespace xy::app {

class Outputs {
 public:
  explicit Outputs(const platform::Options& options) : options_(options) {}

  // Opens the trace and makes sure the screen file can be created, before
  // the plotter exists. An error message, or empty.
  std::string open_trace_and_screen();
  // The trace writer for the port, nullptr without --trace.
  platform::TraceWriter* trace() { return options_.trace ? trace_.get() : nullptr; }

  // Writes the empty drawing (a viewer has something to show from the
  // start) and sets it to follow `port`. An error message, or empty.
  std::string start_drawing(platform::PlotterPort& port);
  // Writes the drawing as it stands; after a failure it is not tried again.
  void write_drawing();
  // Page `page` (2 for the second) of a drawing with pages begins: the page
  // before is written, and a fresh drawing follows `port` into a file of its
  // own beside the first, out-2.svg beside out.svg.
  void start_page(int page, platform::PlotterPort& port);
  // Writes the screen file now.
  void write_screen(const platform::ScreenModel& model);

  // Writes the drawing a last time, closes the trace and detaches the
  // drawing from `port`.
  void close(platform::PlotterPort& port);
  // The failures met since the start, in the order trace, screen, drawing.
  std::string screen_error, trace_error, drawing_error;

 private:
  const platform::Options& options_;
  std::unique_ptr<platform::TraceWriter> trace_ = std::make_unique<platform::TraceWriter>();
  std::unique_ptr<platform::SvgDrawing> drawing_;
  std::string drawing_path_;  // the page's file
};

}  // namespace xy::app
