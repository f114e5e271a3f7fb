#pragma once
// Progress of a long drawing run: how far it has come and the time left,
// shown as a bar on the main screen (row 8, columns 41 to 78, which the
// screen map leaves free) or as a line on standard error in --batch.
//
// When the waits are spent (pace real), a fast dry run of the drawing over a
// copy of the program's state gives the run's waits before it starts: the
// fraction done is the waits spent of those, and the time left is the waits
// still to come, which the real plotter spends as they are. When they are
// only counted (pace none) the fraction is that of the file's bytes read,
// and the time left comes from the rate so far.
//
// The display is refreshed at most four times a second, between commands,
// never inside a pulse.

#include <cstdint>
#include <cstdio>
#include <functional>
#include <optional>
#include <string>

#include "console/program.h"
#include "hpgl/xy4140/interpreter.h"
#include "pc/screen_model.h"
#include "system/text_output.h"

namespace xy::console {

// Seconds on a steady clock (system::steady_seconds); tests give their own.
using Clock = std::function<double()>;

struct ProgressFigures {
  int percent = 0;  // 0 to 100
  std::optional<std::uint64_t> seconds_left;
  bool operator==(const ProgressFigures&) const = default;
};

// "h:mm:ss".
std::string clock_text(std::uint64_t seconds);

class ProgressDisplay {
 public:
  virtual ~ProgressDisplay() = default;
  virtual void show(const ProgressFigures& figures) = 0;
  // Takes the display away again.
  virtual void clear() = 0;
};

// The bar on the main screen: 24 cells of bar, the percentage and the time
// left in columns 41 to 78 of row 8, white on blue; clear() puts back the
// cells that were there.
class ScreenProgressBar final : public ProgressDisplay {
 public:
  explicit ScreenProgressBar(pc::ScreenModel& model) : model_(model) {}
  void show(const ProgressFigures& figures) override;
  void clear() override;

  static constexpr int kRow = 8, kFirstColumn = 41, kLastColumn = 78;
  static constexpr int kWidth = kLastColumn - kFirstColumn + 1;

 private:
  pc::ScreenModel& model_;
  pc::Cell saved_[kWidth];
  bool shown_ = false;
};

// One line on a terminal, rewritten in place ("\r"); the terminal is not owned.
class TerminalProgressLine final : public ProgressDisplay {
 public:
  explicit TerminalProgressLine(system::TextOutput& terminal) : terminal_(terminal) {}
  ~TerminalProgressLine() override { clear(); }
  void show(const ProgressFigures& figures) override;
  void clear() override;

 private:
  system::TextOutput& terminal_;
  std::size_t shown_length_ = 0;
};

// The timer periods a drawing run of the open file would wait, from the
// program's present state (speeds, position, modes, a start part way),
// found by running it on
// a copy of that state over a port that only counts. The program's own
// state is not changed; the file is left at its end (a run rewinds it).
std::uint64_t planned_wait_periods(Program& program);

enum class Planning { kDryRun, kRateSoFar };

class DrawingProgress final : public hpgl::RunObserver {
 public:
  DrawingProgress(Program& program, ProgressDisplay& display, Planning planning,
                  Clock clock)
      : program_(program), display_(display), planning_(planning), clock_(std::move(clock)) {}

  void run_started() override;
  void command_done() override;
  void run_ended() override;

  // The figures now (for tests and for the display).
  ProgressFigures figures(double now) const;

  static constexpr double kRefreshSeconds = 0.25;

 private:
  Program& program_;
  ProgressDisplay& display_;
  Planning planning_;
  Clock clock_;
  double started_ = 0, last_shown_ = 0;
  std::uint64_t planned_periods_ = 0, periods_before_ = 0;
  long file_length_ = 0;
  bool running_ = false;
};

}  // namespace xy::console
