#pragma once
// A dialect: the HP-GL a drawing run reads. It cuts the file into commands
// and turns each into pen motion (pen_motion.h); the run around it
// (run.h) rewinds the file, counts, tests the keys between commands and
// reports where it stopped, whichever dialect it runs.

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>

#include "hpgl/pen_motion.h"
#include "hpgl/run_report.h"

namespace xy::hpgl {

class CommandReport;

// What a drawing run did, for a dialect's hint: its commands, its unknown
// ones by mnemonic (those of this run alone), whether it drew anything.
struct RunTally {
  std::uint64_t commands = 0;
  std::map<std::string, std::uint64_t> unknown;
  bool drawn = false;
};

class Dialect {
 public:
  virtual ~Dialect() = default;

  // A run begins, the file at its first byte: the dialect's start of a run.
  virtual void begin_run() = 0;
  // Reads the next command; false when the input has ended (a command cut
  // off by the end is not executed).
  virtual bool next_command() = 0;
  // Executes the command read last, through the pen motion.
  virtual void execute_command() = 0;
  // The bytes of the file taken so far: up to the end of the command read
  // or executed last.
  virtual long bytes_taken() const = 0;
  // The run is over (its end, Z between commands, Z at a pause): what the
  // dialect does last.
  virtual void end_run() = 0;
  // The run ended inside a command, with the carriage where the last whole
  // move left it: Z at a pause.
  virtual void ended_between_moves(CarriagePlace carriage) { (void)carriage; }
  // The commands from the file's position to its end, read and not
  // executed.
  virtual std::uint64_t count_commands_left() = 0;
  // What the run counts, as its stop report names it.
  virtual RunUnit unit() const { return kCommands; }
  // How far a run that ended early came, in unit(): `done` and `read` are
  // the run's counts of the commands it executed and read. By default the
  // unit is the command, and the commands left are read on to the end.
  virtual RunExtent stop_extent(std::uint64_t done, std::uint64_t read) {
    return {done, read + count_commands_left()};
  }

  // A copy in this one's state reading the same file, moving the pen
  // through `motion` and reporting to `report`: a run rehearsed on a copy
  // of the plotter.
  virtual std::unique_ptr<Dialect> copy_over(PenMotion& motion, CommandReport& report) const = 0;
  // True when a run may start part way into the file (--start-at): a copy
  // follows the commands before the start, and this one takes its state.
  virtual bool starts_part_way() const { return false; }
  // Takes the state of `rehearsed`, a copy (copy_over) that has followed
  // the commands before the start and read the start command.
  virtual void take_state_of(const Dialect& rehearsed) { (void)rehearsed; }

  // The dialect's own lines of the batch summary, each ended by a newline,
  // or empty.
  virtual std::string summary_lines() const { return {}; }
  // The pen changes the operator was asked for in the last run, for the
  // summary; none where the dialect's summary does not tell them (the
  // xy4140 dialect's is pinned).
  virtual std::optional<std::uint64_t> pen_changes() const { return std::nullopt; }
  // Where a plan ordered the strokes of the last run (--optimize): the
  // plan's figures beside the file order's.
  virtual std::optional<PlanComparison> plan_comparison() const { return std::nullopt; }
  // A hint for standard error (no "xy4140: ", no newline) drawn from what
  // a run did, or empty. It may read the file again (and rewinds it).
  virtual std::string hint(const RunTally& run) {
    (void)run;
    return {};
  }
};

}  // namespace xy::hpgl
