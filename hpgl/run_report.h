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
// the dialect's commands (a planner's strokes, say).
struct RunUnit {
  const char* czech;    // as row 24 says it: "Zastaveno po prikazu 3 z 9"
  const char* english;  // as standard error says it: "stopped after command 3 of 9"
};
inline constexpr RunUnit kCommands{"prikazu", "command"};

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

// "stopped after command N of M (byte B)", in the stop's unit.
std::string stop_text(const EarlyStop& stop);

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
