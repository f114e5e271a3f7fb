#pragma once
// The drawing run (menu key S), whichever dialect reads the file: the AUTO
// lamp out, the file from its first byte (or from where --start-at says),
// command after command with the cancel test after each, the operator's
// requests acted on at the checkpoint between the moves inside them
// (checkpoint.h), and, however it ends, the same framing: the progress
// observer told, the x= and y= shown, a stop before the end of the file
// reported (row 24, standard error, the summary), the lamp lit again, row
// 21 cleared and keys typed meanwhile dropped.
//
// The run knows nothing of HP-GL: a dialect (dialect.h) reads and executes
// one command at a time and moves the pen through the plotter side of pen
// motion (plotter_motion.h), or through a stage that hands its motion on
// to it.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "driver/driver.h"
#include "hpgl/checkpoint.h"
#include "hpgl/command_report.h"
#include "hpgl/dialect.h"
#include "hpgl/plotter_motion.h"
#include "hpgl/run_report.h"
#include "pc/keys.h"
#include "screen/screen.h"
#include "screen/status_rows.h"
#include "system/input_file.h"

namespace xy::hpgl {

struct Rehearsal;

class DrawingRun {
 public:
  // None of these is owned; where runs stopped early is told to `report`
  // (its messages) too.
  DrawingRun(system::InputFile& file, driver::Driver& driver, screen::Screen& screen,
             pc::Keys& keys, Checkpoint& checkpoint, PlotterMotion& motion, CommandReport& report)
      : file_(file),
        driver_(driver),
        screen_(screen),
        keys_(keys),
        checkpoint_(checkpoint),
        motion_(motion),
        report_(report) {}

  RunObserver* observer = nullptr;
  // The start of the next drawing run, taken by it; none: the first byte.
  // Honoured by a dialect that starts part way.
  std::optional<StartAt> start_at;
  // Every drawing run that ended early, in order.
  std::vector<EarlyStop> early_stops;

  // One drawing run of the open file in `dialect`: Z cancels between
  // commands, the space pauses between moves.
  void run(Dialect& dialect);
  // Completes the report of a run that a stop signal or a failure ended,
  // once the pen is safe: the commands left in the file are counted then,
  // not while the pen may still be down. Nothing when there is none.
  void settle_stop();

 private:
  // How far a run has come: the units read and the units done whole,
  // counted from the file's first, and the byte where the last one done
  // ended.
  struct Progress {
    std::uint64_t read = 0, done = 0;
    long done_byte = 0;
  };
  // Command after command to the end of the file (false), or until the
  // cancel test ends the run (true); `command_held`: the first one is read.
  bool draw_commands(Dialect& dialect, Progress& progress, bool command_held);
  // The same, Z at a pause included (true), and the dialect's end of a run.
  bool draw_to_the_end(Dialect& dialect, Progress& progress, bool command_held);
  // A run's beginning at `start` (start_at.cpp): true when the plotter
  // stands at the start and the dialect holds the start command, read;
  // false (said for standard error) when the file ends before it.
  // `following` is cleared once the commands before the start are
  // followed: a stop from then on is reported.
  bool begin_part_way(Dialect& dialect, const StartAt& start, Progress& progress, bool& following);
  void bring_plotter_to(Rehearsal& rehearsal, Dialect& dialect);
  // The end of an early stop: recorded, reported on row 24 and for
  // standard error.
  void report_early_stop(const Progress& progress);

  system::InputFile& file_;
  driver::Driver& driver_;
  screen::Screen& screen_;
  screen::StatusRows rows_{screen_};
  pc::Keys& keys_;
  Checkpoint& checkpoint_;
  PlotterMotion& motion_;
  CommandReport& report_;
  Dialect* dialect_ = nullptr;       // of the last run
  bool stop_report_shown_ = false;   // row 24 holds the last run's stop report
  // A run ended by an exception: how far it came, for settle_stop.
  std::optional<Progress> unsettled_stop_;
};

}  // namespace xy::hpgl
