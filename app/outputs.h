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
// error before anything moves. The pages of an hpgl-dialect drawing
// (out-2.svg to out-1000.svg beside out.svg) are outputs like the others
// and checked with them. A write that fails later is a message for after
// the terminal is restored; a page's file that fails stops the run.
//
// An SVG that was there before the run keeps what it shows until a whole
// new drawing replaces it: nothing is written at the start, and the live
// rewrites of the real pace begin only on a name that was new or once the
// run has written the file whole (at the end of an action).

#include <memory>
#include <string>
#include <vector>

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

  // Sets the drawing to follow `port`; nothing is written yet.
  void start_drawing(plotter::PlotterPort& port);
  // Writes the drawing as it stands and sends the trace's buffered lines on
  // (an action has ended); after a failure the drawing is not tried again.
  // A drawing written in place (a device, a FIFO) is written once, at the
  // end.
  void write_drawing();
  // Page `page` (2 for the second) of a drawing with pages begins: the page
  // before is written, and a fresh drawing follows `port` into a file of its
  // own beside the first, out-2.svg beside out.svg. A page before that
  // could not be written stops the run (hpgl::RunFailure).
  void start_page(int page, plotter::PlotterPort& port);
  // The page files beside the drawing's (out-N.svg up to the page limit)
  // that this run has not written, left by an earlier one: their names,
  // lowest page first. Only an hpgl-dialect drawing has pages.
  std::vector<std::string> old_pages() const;
  // Writes the screen file now.
  void write_screen(const pc::ScreenModel& model);
  // The lines the drawing's legend shows after its own (a plan's figures),
  // on the page drawn now.
  void set_legend_notes(std::vector<std::string> notes);

  // Writes the drawing a last time, and the screen (as `model` shows it)
  // unless it was written, closes the trace and detaches the drawing from
  // `port`.
  void close(plotter::PlotterPort& port, const pc::ScreenModel& model);
  // The failures met since the start, in the order trace, screen, drawing.
  std::string screen_error, trace_error, drawing_error;

 private:
  void write_drawing_now();
  // The drawing's pages go to files of their own beside it.
  bool has_page_files() const;
  // The page's file is drawing_path_ from now on.
  void begin_page_file();
  // Live writes begin, where they are made and can lose nothing.
  void follow_live_if_safe();

  const input::Options& options_;
  std::unique_ptr<plotter::TraceWriter> trace_ = std::make_unique<plotter::TraceWriter>();
  std::unique_ptr<preview::SvgDrawing> drawing_;
  plotter::PlotterPort* port_ = nullptr;  // settled before the drawing is read
  bool drawing_in_place_ = false;
  bool screen_written_ = false;
  std::string drawing_path_;  // the page's file
  // drawing_path_ holds a file from before the run, not yet written whole.
  bool replaces_old_file_ = false;
  bool live_ = false;    // the page's file follows the plot (pace real)
  int last_page_ = 1;    // the highest page begun
};

}  // namespace xy::app
