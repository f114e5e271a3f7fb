#pragma once
// The painter: a thread that copies the screen model under its short lock
// and paints it on the terminal, at most kFramesPerSecond times a second and
// at once on a resize or a continue. The terminal descriptor is
// non-blocking: what the terminal cannot take now stays pending and is
// written first the next time; until it is gone no new frame is made, and
// the next one is diffed against what the terminal will then show. So the
// frames in between are dropped, never queued, and neither the main flow nor
// the pulses ever wait on the terminal. A terminal smaller than 80x25 shows
// a notice instead until it grows.

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

#include "pc/screen_model.h"

namespace xy::terminal {

class TerminalPainter {
 public:
  static constexpr int kFramesPerSecond = 30;

  // `fd` is the terminal, opened non-blocking; it is not closed here.
  TerminalPainter(const pc::ScreenModel& model, int fd);
  ~TerminalPainter();
  TerminalPainter(const TerminalPainter&) = delete;
  TerminalPainter& operator=(const TerminalPainter&) = delete;

  void start();
  // The terminal's contents are not known (resize, continue): read its size
  // again, clear it and paint every cell.
  void request_full_repaint();
  // Stops painting, once the bytes of the frame under way are written (at
  // most `limit`), so that others may write to the terminal.
  void pause(std::chrono::milliseconds limit);
  // Paints again, every cell.
  void resume();
  // Paints the model as it is now, waits until the terminal has taken it (at
  // most `limit`) and stops the thread.
  void finish(std::chrono::milliseconds limit);

 private:
  void run();
  // One frame, if the terminal can take one; with the mutex held.
  void paint_once();
  // Writes what is pending; true when nothing is left.
  bool flush();
  bool drain(std::chrono::steady_clock::time_point deadline);
  void read_size();

  const pc::ScreenModel& model_;
  const int fd_;
  std::thread thread_;
  std::mutex mutex_;
  std::condition_variable wake_;
  bool stop_ = false;
  bool paused_ = false;
  bool kicked_ = false;    // paint now, not at the next period
  bool full_ = true;       // the next frame paints every cell
  bool size_stale_ = true;
  bool broken_ = false;    // the terminal is gone (hang-up)
  bool notice_shown_ = false;
  int columns_ = pc::kColumns;
  int rows_ = pc::kRows;
  std::string pending_;
  std::size_t written_ = 0;
  std::optional<pc::ScreenSnapshot> shown_;  // what the terminal shows once pending_ is written
};

}  // namespace xy::terminal
