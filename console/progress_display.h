#pragma once
// Where the progress of a long action is shown: a bar on the main screen
// (row 8, columns 41 to 78, which the screen map leaves free) or a line on
// standard error in --batch.
//
// The figures come at two kinds of moment. Between two commands (show) the
// main flow may format text and write to a terminal. Inside a long move
// (show_inside_move) they come from within a pulse's wait, where only a
// few stores into memory are allowed: the bar puts its cells into the
// screen model, which the painter's thread paints on the terminal; the
// line hands its figures to a thread of its own that writes them.

#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

#include "pc/screen_model.h"
#include "system/text_output.h"

namespace xy::console {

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
  // Between two commands: shows `figures` at once.
  virtual void show(const ProgressFigures& figures) = 0;
  // Inside a move, in a pulse's wait: `figures` to be shown without
  // formatting text or writing to a terminal here.
  virtual void show_inside_move(const ProgressFigures& figures) = 0;
  // Takes the display away again.
  virtual void clear() = 0;
};

// The bar on the main screen: 24 cells of bar, the percentage and the time
// left in columns 41 to 78 of row 8, white on blue; clear() puts back the
// cells that were there. Its cells are made from the figures digit by
// digit, so that showing them inside a move is a few stores and the
// model's short lock.
class ScreenProgressBar final : public ProgressDisplay {
 public:
  explicit ScreenProgressBar(pc::ScreenModel& model) : model_(model) {}
  void show(const ProgressFigures& figures) override;
  void show_inside_move(const ProgressFigures& figures) override { show(figures); }
  void clear() override;

  static constexpr int kRow = 8, kFirstColumn = 41, kLastColumn = 78;
  static constexpr int kWidth = kLastColumn - kFirstColumn + 1;

 private:
  pc::ScreenModel& model_;
  pc::Cell saved_[kWidth];
  bool shown_ = false;
};

// One line on a terminal, rewritten in place ("\r"); the terminal is not
// owned. What a move hands on is written by the line's own thread, which
// looks for it four times a second; without that thread (none could be
// made) the line moves between commands only.
class TerminalProgressLine final : public ProgressDisplay {
 public:
  explicit TerminalProgressLine(system::TextOutput& terminal);
  ~TerminalProgressLine() override;
  TerminalProgressLine(const TerminalProgressLine&) = delete;
  TerminalProgressLine& operator=(const TerminalProgressLine&) = delete;

  void show(const ProgressFigures& figures) override;
  void show_inside_move(const ProgressFigures& figures) override;
  void clear() override;

 private:
  // The line for `figures`, written; with the mutex held.
  void write_line(const ProgressFigures& figures);
  // The thread: writes what a move handed on, until the line is destroyed.
  void write_handed_on();

  system::TextOutput& terminal_;
  std::mutex mutex_;  // the terminal's writes and what they change
  std::size_t shown_length_ = 0;
  bool ending_ = false;
  std::condition_variable wake_;
  // The figures a move handed on and no one has written, packed; 0: none.
  std::atomic<std::uint64_t> handed_on_{0};
  std::thread writer_;
};

}  // namespace xy::console
