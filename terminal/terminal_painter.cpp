/*
 * Keeps a terminal showing the screen model from a thread of its own. run wakes once a period, or
 * at once when kicked_ is set, and has paint_once render a frame into pending_, which flush writes
 * as far as the descriptor takes it. One mutex guards the state shared with the callers, and run
 * gives it up only while it waits.
 */
#include "terminal/terminal_painter.h"

#include <poll.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <cerrno>

#include "terminal/terminal_renderer.h"

namespace xy::terminal {

TerminalPainter::TerminalPainter(const pc::ScreenModel& model, int fd) : model_(model), fd_(fd) {}

TerminalPainter::~TerminalPainter() {
  {
    std::lock_guard lock(mutex_);
    stop_ = true;
  }
  wake_.notify_all();
  if (thread_.joinable()) thread_.join();
}

void TerminalPainter::start() { thread_ = std::thread([this] { run(); }); }

void TerminalPainter::request_full_repaint() {
  {
    std::lock_guard lock(mutex_);
    full_ = true;
    size_stale_ = true;
    kicked_ = true;
  }
  wake_.notify_all();
}

void TerminalPainter::pause(std::chrono::milliseconds limit) {
  std::lock_guard lock(mutex_);
  // The mutex stays held while draining, so the thread cannot start another frame. Bytes left at
  // the limit are dropped; the full repaint in resume makes up for them.
  drain(std::chrono::steady_clock::now() + limit);
  pending_.clear();
  written_ = 0;
  paused_ = true;
}

void TerminalPainter::resume() {
  {
    std::lock_guard lock(mutex_);
    paused_ = false;
    full_ = true;
    size_stale_ = true;
    kicked_ = true;
  }
  wake_.notify_all();
}

void TerminalPainter::finish(std::chrono::milliseconds limit) {
  {
    std::lock_guard lock(mutex_);
    stop_ = true;
  }
  wake_.notify_all();
  // Join before taking the mutex again: run needs it to leave its wait, so holding it here would
  // deadlock.
  if (thread_.joinable()) thread_.join();
  std::lock_guard lock(mutex_);
  if (paused_) return;
  const auto deadline = std::chrono::steady_clock::now() + limit;
  // What is pending first, then the model's last state.
  if (!drain(deadline)) return;
  paint_once();
  drain(deadline);
}

void TerminalPainter::run() {
  // At 30 frames a second this is 33 ms, and the retry for a pending frame comes after 8 ms.
  const auto period = std::chrono::milliseconds(1000 / kFramesPerSecond);
  std::unique_lock lock(mutex_);
  while (!stop_) {
    kicked_ = false;
    if (!paused_) paint_once();
    // A frame still pending is retried sooner: the terminal drains quickly.
    const auto wait = pending_.size() > written_ ? period / 4 : period;
    wake_.wait_for(lock, wait, [this] { return stop_ || kicked_; });
  }
}

void TerminalPainter::read_size() {
  winsize size{};
  // A terminal may report a size of 0. That, like a failed call, counts as the model's own size,
  // so the screen is painted and not the notice.
  if (ioctl(fd_, TIOCGWINSZ, &size) == 0 && size.ws_col > 0 && size.ws_row > 0) {
    columns_ = size.ws_col;
    rows_ = size.ws_row;
  } else {
    columns_ = pc::kColumns;
    rows_ = pc::kRows;
  }
  size_stale_ = false;
}

void TerminalPainter::paint_once() {
  if (broken_ || !flush()) return;
  if (size_stale_) read_size();
  pending_.clear();
  written_ = 0;
  if (columns_ < pc::kColumns || rows_ < pc::kRows) {
    if (!notice_shown_ || full_) render_notice(columns_, rows_, pending_);
    notice_shown_ = true;
    full_ = false;
    // The notice has replaced the screen, so the last frame can no longer serve as the base of a
    // diff.
    shown_.reset();
    flush();
    return;
  }
  pc::ScreenSnapshot snapshot = model_.snapshot();
  if (full_ || notice_shown_ || !shown_) {
    render_frame(nullptr, frame_of(snapshot), pending_);
  } else if (snapshot.generation != shown_->generation) {
    const FrameView before = frame_of(*shown_);
    render_frame(&before, frame_of(snapshot), pending_);
  }
  full_ = false;
  notice_shown_ = false;
  // Recorded even if flush stops halfway: paint_once makes no new frame until the rest is out, so
  // the next diff still starts from the right contents.
  shown_ = snapshot;
  flush();
}

bool TerminalPainter::flush() {
  while (written_ < pending_.size()) {
    const ssize_t n = ::write(fd_, pending_.data() + written_, pending_.size() - written_);
    if (n > 0) {
      written_ += static_cast<std::size_t>(n);
      continue;
    }
    if (n < 0 && errno == EINTR) continue;
    if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) return false;
    broken_ = true;  // EIO after a hang-up: nothing more can be shown
    return false;
  }
  pending_.clear();
  written_ = 0;
  return true;
}

bool TerminalPainter::drain(std::chrono::steady_clock::time_point deadline) {
  while (!flush()) {
    if (broken_) return false;
    // The cast rounds down, so less than a millisecond left counts as expired. poll therefore gets
    // a timeout of at least 1; a negative one would wait without end.
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
        deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0) return false;
    pollfd out{fd_, POLLOUT, 0};
    ::poll(&out, 1, static_cast<int>(left.count()));
  }
  return true;
}

}  // namespace xy::terminal
