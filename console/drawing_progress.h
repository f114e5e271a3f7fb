#pragma once
// Progress of a long action, a drawing run or text printing: how far it has
// come and the time left, shown on a display (progress_display.h).
//
// When the waits are spent (pace real), a fast dry run of the action over a
// copy of the program's state gives its waits before it starts: the
// fraction done is the waits spent of those, and the time left is the waits
// still to come, which the real plotter spends as they are. When they are
// only counted (pace none) the fraction is that of the file's bytes read,
// and the time left comes from the rate so far. A file that has grown
// since the action started (appended to while it is read) is counted by
// its bytes too, against its length as it is now (looked at between
// commands, at most four times a second). Counted by bytes, the figures
// stay at most 99 % and a second left until the action ends: the bytes
// read do not tell that the last command has been drawn.
//
// The display is refreshed at most four times a second: between commands,
// and inside a long move from the wait of a pulse, where the checkpoint
// tells how many of the move's pulses are made (RunObserver::pulses_made),
// the driver counting a move's waits only once it has ended. Inside a move
// the clock is looked at every RunObserver::kPulsesPerLook pulses, and
// nothing there formats text or writes to a terminal.

#include <cstdint>
#include <functional>
#include <utility>

#include "console/program.h"
#include "console/progress_display.h"
#include "hpgl/run_report.h"

namespace xy::console {

// Seconds on a steady clock (system::steady_seconds); tests give their own.
using Clock = std::function<double()>;

// The timer periods a drawing run of the open file would wait, from the
// program's present state (speeds, position, modes, a start part way),
// found by running it on a copy of that state over a port that only
// counts. The program's own state is not changed; the file is left at its
// end (a run rewinds it).
std::uint64_t planned_wait_periods(Program& program);
// The same for text printing of the open file, from the program's state
// as text printing has set it (the font turned, its step wait): its first
// carriage return and every byte (print_text.cpp). The file is rewound.
std::uint64_t planned_text_wait_periods(Program& program);

enum class Planning { kDryRun, kRateSoFar };
// The action a progress follows, which its dry run rehearses.
enum class Action { kDrawingRun, kTextPrinting };

class DrawingProgress final : public hpgl::RunObserver {
 public:
  DrawingProgress(Program& program, ProgressDisplay& display, Planning planning, Clock clock,
                  Action action = Action::kDrawingRun)
      : program_(program),
        display_(display),
        planning_(planning),
        action_(action),
        clock_(std::move(clock)) {}

  void run_started() override;
  void command_done() override;
  void pulses_made(std::uint32_t pulses) override;
  void run_ended() override;

  // The figures now (for tests and for the display).
  ProgressFigures figures(double now) const;

  static constexpr double kRefreshSeconds = 0.25;

 private:
  // The waits spent since the action started, the pulses made of the move
  // under way included.
  std::uint64_t periods_done() const;
  // True when the file has grown past the length the dry run planned.
  bool grown() const;
  ProgressFigures planned_figures() const;
  ProgressFigures figures_by_bytes(double now) const;
  // The clock looked at; true (and the time taken as the last showing)
  // when a refresh is due.
  bool refresh_due(double& now);

  Program& program_;
  ProgressDisplay& display_;
  Planning planning_;
  Action action_;
  Clock clock_;
  double started_ = 0, last_shown_ = 0;
  std::uint64_t planned_periods_ = 0, periods_before_ = 0;
  long started_length_ = 0;  // the file's length when the action started
  long length_ = 0;          // its length when last looked at, between commands
  double length_looked_ = 0;  // when that was
  // The pulses made of the move under way, as the checkpoint told them,
  // and the driver's waits then: once those change, the move has ended.
  std::uint32_t move_pulses_ = 0;
  std::uint64_t move_counted_ = 0;
  bool running_ = false;
};

}  // namespace xy::console
