#pragma once
// The operator's requests, and the one place they are acted on.
//
// The input side only records requests: the keys a drawing run sees
// between two moves or two pulses (Z: stop after the command under way;
// the space: pause), a stop signal or Ctrl+C (system::g_stop_signal), a
// suspend (SIGTSTP), a port that failed. The run acts on them here, at its checkpoint: before each
// move of the plotter side of pen motion (a coordinate pair, a chord, a
// glyph stroke), after each operation of the driver, and at the cancel
// test between two commands (or, in text printing, two bytes). Inside a
// move made pulse by pulse the keys are only looked at and noted on row 24
// at once; the move goes on to its end (a stop signal ends it after the
// pulse under way, in the port). Nothing here runs inside the driver, and
// nothing is thrown through it: the driver returns, and the checkpoint
// throws.
//
// What is acted on, and how:
//   - a stop signal unwinds the main flow (system::EmergencyStop); a port
//     that failed throws what made it fail;
//   - a suspend lifts the pen where it stands (when it is down), stops the
//     process (`suspender`) and, continued, goes on as a pause goes on: the
//     pen comes down again at the same place when the next move draws;
//   - Z asks the run to end after the command under way: the cancel test
//     ends it;
//   - the space pauses with the move before it whole and the next not
//     begun: the pen is lifted where it stands (when it is down), row 23
//     says what the keys do, and a key is read. Any key goes on: the pen is
//     lowered again at the same place and the next move starts exactly as it
//     would have, so the run's pulses are those of a run without the pause,
//     with the lift and the lowering between them. The lowering waits for
//     the next move: it is made at that move's start, and only when the pen
//     is still meant to be down then (a PU that follows a pause between two
//     commands leaves it up: no dot). Z ends the run at once,
//     the pen up (StoppedAtPause, caught by the run). R opens manual control
//     from the paused place (`manual_control`), which brings the carriage
//     back there, and the run goes on.
//
// The state says which of these may happen: idle (no run: only stop
// signals, suspends and failures are acted on), drawing, stopping (Z
// seen), paused, manual (manual control opened from a pause).

#include <cstdint>
#include <functional>

#include "driver/driver.h"
#include "driver/port.h"
#include "hpgl/pen_motion.h"
#include "hpgl/run_report.h"
#include "pc/keys.h"
#include "screen/screen.h"
#include "screen/status_rows.h"
#include "system/signals.h"
#include "system/suspender.h"
#include "system/way_out.h"

namespace xy::hpgl {

// Thrown at a checkpoint between two moves when Z ends a pause: the run
// ends at once, with the pen up. The drawing run and text printing catch it.
struct StoppedAtPause {};

// What a long action shows on row 24 of the requests seen inside its moves:
// a drawing run says that Z or the space has been seen; text printing
// shows nothing there.
enum class RunNotes { kShown, kNone };

enum class MachineState { kIdle, kDrawing, kStopping, kPaused, kManual };

class Checkpoint final : public driver::PulseListener {
 public:
  // None of these is owned.
  Checkpoint(driver::Driver& driver, screen::Screen& screen, pc::Keys& keys)
      : driver_(driver), screen_(screen), keys_(keys) {}
  Checkpoint(const Checkpoint&) = delete;
  Checkpoint& operator=(const Checkpoint&) = delete;

  // Manual control from a paused place, for R at a pause; it returns with
  // the carriage there again and the pen line as it found it. Empty: R
  // goes on like any key.
  std::function<void(CarriagePlace paused)> manual_control;
  // Where a suspend stops the process; none: a suspend asked for waits
  // (for the checkpoint that has one). Not owned.
  system::Suspender* suspender = nullptr;

  MachineState state() const { return state_; }

  // A drawing run (notes shown) or text printing (none) begins: keys are
  // looked at between its moves (and, in a drawing run, between the pulses
  // of a move) from now on. `observer` (none: null; not owned) is told of
  // the pulses of each move made pulse by pulse.
  void begin_action(RunNotes notes, RunObserver* observer = nullptr);
  // It has ended: the note cleared, the machine idle again.
  void end_action();

  // Before each move of the plotter side: a stop signal or a failed port
  // unwinds; in a run, the keys waiting are taken (Z noted, any other key
  // dropped) and a pause asked for is made here; throws StoppedAtPause when
  // Z ends it.
  void before_move();
  // After each operation of the driver: a stop signal or a failed port
  // unwinds.
  void after_operation() { act_on_pending_stop(); }
  // The pen line has just been set (drv_pen): a lowering the pause owes is
  // no longer due.
  void pen_line_set();
  // Between two pulses of a move: the pulse is counted for the observer;
  // in a drawing run the keys waiting are taken, and Z or the space is
  // noted on row 24 at once; the space's pause comes at the next move.
  void between_pulses() override;
  // Inside a pulse's wait: every RunObserver::kPulsesPerLook pulses, over
  // one move or several, the observer is told how many of the move under
  // way are made.
  void inside_wait() override;
  // The cancel test between two commands (or bytes): a stop signal unwinds;
  // a pause asked for inside the last move is made; a key waiting is
  // taken: Z, or Z at the pause a space begins, ends the action (true), as
  // does a Z seen between moves.
  bool between_commands();
  // A pass of one of manual control's hold loops: a stop signal unwinds.
  void at_hold_pass();
  // Between two actions (the menu's, a batch run's end): a stop signal or a
  // failed port unwinds.
  void at_rest();

 private:
  enum class Outcome { kGoOn, kStop };
  // pause.cpp: the pause itself, and R's visit from it.
  Outcome pause();
  // A stop signal or a failed port unwinds; a suspend is made. Reached
  // between every two moves: what nothing asked for costs three loads.
  void act_on_pending_stop() {
    if (system::stop_requested() || driver_.port_failure() || system::suspend_requested())
      act_on_requests();
  }
  void act_on_requests();
  void suspend_here();
  void note(screen::RunNote note);
  void clear_note();
  bool watching() const { return state_ == MachineState::kDrawing || state_ == MachineState::kStopping; }
  void stop_after_command();
  // Before a move: the keys waiting, and the pause they ask for.
  void look_at_keys();
  // Lowers the pen a pause lifted, when the move about to begin is meant to
  // draw.
  void settle_lowering();

  driver::Driver& driver_;
  screen::Screen& screen_;
  screen::StatusRows rows_{screen_};
  pc::Keys& keys_;
  MachineState state_ = MachineState::kIdle;
  RunNotes notes_ = RunNotes::kNone;
  RunObserver* observer_ = nullptr;
  std::uint32_t pulses_in_move_ = 0;     // made so far of the move under way
  std::uint32_t pulses_since_told_ = 0;  // made since the observer was last told
  bool note_shown_ = false;
  bool pause_pending_ = false;  // the space seen inside the move under way
  bool lowering_owed_ = false;  // a pause lifted the pen and has not lowered it
};

// A drawing run or text printing for as long as this lives
// (Checkpoint::begin_action, end_action), however it ends.
class WatchedAction {
 public:
  WatchedAction(Checkpoint& checkpoint, RunNotes notes, RunObserver* observer = nullptr)
      : checkpoint_(checkpoint) {
    checkpoint_.begin_action(notes, observer);
  }
  ~WatchedAction() { checkpoint_.end_action(); }
  WatchedAction(const WatchedAction&) = delete;
  WatchedAction& operator=(const WatchedAction&) = delete;

 private:
  Checkpoint& checkpoint_;
};

}  // namespace xy::hpgl
