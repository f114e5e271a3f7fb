#pragma once
// The operator's hold on a long run (a drawing run or text printing): the
// space bar pauses it, Z ends it, and both are seen between two moves, not
// only between two commands.
//
// Between two moves (the driver's move gate: a coordinate pair, a chord, a
// glyph stroke) the keys waiting are taken; in a drawing run they are also
// taken between the pulses of a long move, so that row 24 says at once that
// Z or the space was seen. Z asks the run to end after the
// command under way; the space pauses it there, with the move before it
// whole and the next not begun: the pen is lifted where it stands (when it
// is down), row 23 says what the keys do, and a key is read. Any key goes
// on: the pen is lowered again at the same place and the next move starts
// exactly as it would have without the pause, so the pulses of the run are
// those of a run without one, with the lift and the lowering between them.
// Z ends the run at once, the pen up. R opens manual control; leaving it,
// the pen travels up back to the paused place, and the run goes on.
//
// A space or a Z taken by the cancel test between two commands (or bytes)
// acts the same way; that is where a key script's keys arrive, since a
// script hands over a key only at a key read or a key-waiting test, and the
// glance between moves is neither.
//
// A run of another dialect gets all of this by keeping a RunPause while it
// runs, and asks cancel_key at its own cancel test.

#include <cstdint>
#include <functional>

#include "screen/screen.h"
#include "screen/status_rows.h"
#include "driver/driver.h"
#include "hpgl/plotter_motion.h"
#include "pc/keys.h"

namespace xy::hpgl {

// Thrown from between two moves when Z ends a pause: the run ends at once,
// with the pen up.
struct StoppedAtPause {};

// What the notes row (24) shows while a run works: a drawing run says that
// Z or the space has been seen; text printing shows nothing there.
enum class RunNotes { kShown, kNone };

class RunPause final : public driver::MoveGate, public driver::PulseListener {
 public:
  // Becomes the driver's move gate for as long as it lives.
  // `manual_control` runs manual control from a paused place, for R (empty:
  // R goes on like any key); the travel back goes through `motion`.
  RunPause(driver::Driver& driver, screen::Screen& screen, pc::Keys& keys, PlotterMotion& motion,
           std::function<void(CarriagePlace paused)> manual_control, RunNotes notes);
  ~RunPause() override;
  RunPause(const RunPause&) = delete;
  RunPause& operator=(const RunPause&) = delete;

  // Between two moves: takes the keys waiting; Z asks for the end after the
  // command under way, the space pauses here, any other key is dropped.
  // Throws StoppedAtPause when Z ends the pause.
  void before_move() override;
  // Between two pulses of a move (a drawing run only): the keys waiting are
  // taken, and Z or the space is noted on row 24 at once; the space's pause
  // comes at the next move.
  void between_pulses() override;
  // A key the cancel test took between two commands or bytes: true when the
  // run is to end (Z, or Z at the pause a space began).
  bool cancel_key(std::uint16_t code);
  // The cancel test's look at a pause the space asked for inside the last
  // move of the command: the pause is made here; true when Z ends it.
  bool pending_pause_ends_run();
  // Z was seen between moves: the run ends after the command under way.
  bool stop_asked() const { return stop_asked_; }
  // Clears the notes row, if a note stands there.
  void clear_note();

 private:
  enum class Outcome { kGoOn, kStop };
  Outcome pause();
  void visit_manual_control();
  void note(screen::RunNote note);

  driver::Driver& driver_;
  screen::Screen& screen_;
  screen::StatusRows rows_{screen_};
  pc::Keys& keys_;
  PlotterMotion& motion_;
  std::function<void(CarriagePlace paused)> manual_control_;
  RunNotes notes_;
  driver::MoveGate* outer_gate_;
  bool stop_asked_ = false;
  bool pausing_ = false;     // the pause's own moves pass the gate
  bool note_shown_ = false;
  bool pause_pending_ = false;  // the space seen inside the move under way
  driver::PulseListener* outer_listener_ = nullptr;
};

}  // namespace xy::hpgl
