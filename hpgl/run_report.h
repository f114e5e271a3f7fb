#pragma once
// What a drawing run tells about itself, whichever dialect reads the file:
// its counts, where it starts, where it stopped early, and the observer a
// progress display listens through.

#include <cstdint>
#include <map>
#include <string>

namespace xy::hpgl {

// What a drawing run has done, for the summary.
struct RunCounters {
  std::uint64_t commands = 0;  // texts read, empty ones and escape sequences included
  std::uint64_t unknown = 0;
  std::map<std::string, std::uint64_t> unknown_by_mnemonic;
};

// Where the next drawing run starts: at command `value` (1-based, as the
// stop report counts them) or at the command under way at byte `value` of
// the file (the first whose text ends behind it).
struct StartAt {
  enum class By { kCommand, kByte } by = By::kCommand;
  std::uint64_t value = 1;
};

// What a drawing run counts its work in, as its stop report names it:
// the xy4140 dialect's commands, the hpgl dialect's strokes.
struct RunUnit {
  // How --start-at goes on from a stop: at the next unit (command N + 1,
  // or byte:B), or after the N units done.
  enum class Resume { kAtTheNext, kAfterTheDone };
  const char* czech;    // as row 24 says it: "Zastaveno po prikazu 3 z 9"
  const char* english;  // as standard error says it: "stopped after command 3 of 9"
  Resume resume = Resume::kAtTheNext;
};
inline constexpr RunUnit kCommands{"prikazu", "command"};
// A stroke: a pen-down run between two lifts.
inline constexpr RunUnit kStrokes{"tahu", "stroke", RunUnit::Resume::kAfterTheDone};

// How far a run that ended early came, in its unit: the units done whole
// and the drawing's units in all.
struct RunExtent {
  std::uint64_t done = 0, total = 0;
};

// A drawing run that ended before the end of its file: after the whole
// unit `command` (0: none) of the file's `commands`, whose text ended at
// byte `byte`.
struct EarlyStop {
  std::uint64_t command = 0;
  std::uint64_t commands = 0;
  long byte = 0;
  RunUnit unit = kCommands;
};

// A drawing run that cannot go on: a page beyond the page limit, a page
// whose file could not be written. The run stops (the way out lifts the
// pen); the message says why.
struct RunFailure {
  std::string message;
};

// "stopped after command N of M (byte B)", or for a unit that resumes
// after the units done, "stopped after stroke N of M (go on with
// --start-at N)": what the command that goes on needs.
std::string stop_text(const EarlyStop& stop);

// The figures of one order of a drawing's strokes.
struct OrderFigures {
  std::uint64_t plotting_periods = 0;  // timer periods the plotter is busy
  std::uint64_t pen_changes = 0;       // times the operator is asked for another pen
  double pen_up_travel_mm = 0;         // straight from each lift to the next lowering
};

// A plan's figures beside those of the drawing's own order, for the batch
// summary and the SVG legend.
struct PlanComparison {
  OrderFigures planned, file_order;
  // The run drew the whole plan from its first stroke: its plotting time
  // may be set beside the file order's.
  bool whole_run = false;
};

// Told how a drawing run (or text printing) goes, for a progress display;
// it never changes the run.
class RunObserver {
 public:
  virtual ~RunObserver() = default;
  // Before the run's first byte is read.
  virtual void run_started() = 0;
  // After each command text has been executed (each byte, in text printing).
  virtual void command_done() = 0;
  // Inside a move made pulse by pulse, every kPulsesPerLook pulses (over
  // one move or several): the first `pulses` of the move are made, which the driver counts only once
  // the move has ended. Told inside the wait of the pulse after them
  // (driver::PulseListener::inside_wait): it may look at the clock and
  // write to memory, never format text or write to a terminal.
  virtual void pulses_made(std::uint32_t pulses) { (void)pulses; }
  // After the last command (or the cancel).
  virtual void run_ended() = 0;

  // How often a move's pulses are told: a look at the clock every 16
  // pulses is at least one a second at every step wait the timer makes
  // (at most 32768 periods, 27.5 ms).
  static constexpr std::uint32_t kPulsesPerLook = 16;
};

}  // namespace xy::hpgl
