#pragma once
// The files a run writes beside the plotter: the port trace, the drawing as
// SVG and the screen, each through OutputFile (system/output_file.h):
// a regular file is replaced only by complete new content, anything else
// (a device, a FIFO, standard output as "-") is written in place.
//
// Before anything is opened for writing, the paths are checked against the
// drawing, the plotter, standard output (which takes the batch summary) and
// each other, by device and inode (a name still to be created by its folder
// and name), so that no output writes over an input or another output; and
// each is checked to be writable, so that one that cannot be written is an
// error before anything moves. A write that fails later is a message for
// after the terminal is restored.

#include <memory>
#include <string>

#include "input/command_line.h"
#include "pc/screen_model.h"
#include "plotter/plotter_port.h"
#include "preview/svg.h"
#include "plotter/trace.h"

namespace xy::app {

class Outputs {
 public:
  explicit Outputs(const input::Options& options) : options_(options) {}

  // Two outputs, or an output and the drawing, the plotter or standard
  // output in a batch run, that are one file: a message naming both, or
  // empty. Opens nothing.
  std::string find_clash() const;
  // An output that cannot be written (no such folder, a folder, no
  // permission): a message, or empty. Opens nothing.
  std::string check_writable();

  // Opens the trace, before the plotter exists. An error message, or empty.
  std::string open_trace();
  // The trace writer for the port, nullptr without --trace.
  plotter::TraceWriter* trace() { return options_.trace ? trace_.get() : nullptr; }

  // Writes the empty drawing (a viewer has something to show from the
  // start) and sets it to follow `port`. An error message, or empty.
  std::string start_drawing(plotter::PlotterPort& port);
  // Writes the drawing as it stands and sends the trace's buffered lines on
  // (an action has ended); after a failure the drawing is not tried again.
  // A drawing written in place (a device, a FIFO) is written once, at the
  // end.
  void write_drawing();
  // Page `page` (2 for the second) of a drawing with pages begins: the page
  // before is written, and a fresh drawing follows `port` into a file of its
  // own beside the first, out-2.svg beside out.svg.
  void start_page(int page, plotter::PlotterPort& port);
  // Writes the screen file now.
  void write_screen(const pc::ScreenModel& model);

  // Writes the drawing a last time, and the screen (as `model` shows it)
  // unless it was written, closes the trace and detaches the drawing from
  // `port`.
  void close(plotter::PlotterPort& port, const pc::ScreenModel& model);
  // The failures met since the start, in the order trace, screen, drawing.
  std::string screen_error, trace_error, drawing_error;

 private:
  void write_drawing_now();

  const input::Options& options_;
  std::unique_ptr<plotter::TraceWriter> trace_ = std::make_unique<plotter::TraceWriter>();
  std::unique_ptr<preview::SvgDrawing> drawing_;
  plotter::PlotterPort* port_ = nullptr;  // settled before the drawing is read
  bool drawing_in_place_ = false;
  bool screen_written_ = false;
  std::string drawing_path_;  // the page's file
};

}  // namespace xy::app
