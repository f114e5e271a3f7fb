/*
 * Runs a thread that waits in poll() for a stop byte, a signal wake or terminal input, no longer
 * than the source's deadline allows. stop() writes to the stop pipe and joins; the destructor does
 * this before it closes the pipe, which the thread polls until it ends. The source and on_signals_
 * are both called from this thread.
 */
#include "terminal/input_thread.h"

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>

#include "system/signals.h"
#include "system/way_out.h"

namespace xy::terminal {

InputThread::InputThread(int fd, KeySource& source, std::function<void()> on_signals)
    : fd_(fd), source_(source), on_signals_(std::move(on_signals)) {
  int fds[2];
  if (::pipe2(fds, O_NONBLOCK | O_CLOEXEC) == 0) {
    stop_read_ = fds[0];
    stop_write_ = fds[1];
  }
}

InputThread::~InputThread() {
  stop();
  if (stop_read_ >= 0) ::close(stop_read_);
  if (stop_write_ >= 0) ::close(stop_write_);
}

void InputThread::start() { thread_ = std::thread([this] { run(); }); }

void InputThread::stop() {
  if (!thread_.joinable()) return;
  const char byte = 1;
  [[maybe_unused]] const ssize_t written = ::write(stop_write_, &byte, 1);
  thread_.join();
}

void InputThread::run() {
  bool input_open = true;
  for (;;) {
    int timeout = -1;
    if (const auto due = source_.deadline()) {
      // Rounded up, so that poll() does not return just before the deadline and spin with a
      // timeout of 0: 0.4 ms left waits 1 ms.
      const auto left = std::chrono::ceil<std::chrono::milliseconds>(*due - KeyClock::now());
      timeout = left.count() < 0 ? 0 : static_cast<int>(left.count());
    }
    // poll() skips a negative descriptor, so after the end of input the thread still serves
    // signals and stop().
    pollfd fds[3] = {{stop_read_, POLLIN, 0},
                     {system::signal_wake_fd(), POLLIN, 0},
                     {input_open ? fd_ : -1, POLLIN, 0}};
    const int ready = ::poll(fds, 3, timeout);
    if (ready < 0 && errno != EINTR) return;
    if (fds[0].revents) return;
    if (fds[1].revents & POLLIN) {
      system::drain_signal_wake();
      on_signals_();
    }
    if (fds[2].revents & (POLLIN | POLLHUP | POLLERR)) {
      std::uint8_t bytes[256];
      const ssize_t n = ::read(fd_, bytes, sizeof bytes);
      const auto now = KeyClock::now();
      if (n > 0) {
        for (ssize_t i = 0; i < n; ++i) source_.push(bytes[i], now);
      } else if (n == 0 || (errno != EAGAIN && errno != EINTR)) {
        input_open = false;  // the terminal is gone
        // A stop already pending keeps its own signal.
        if (!system::stop_requested()) system::request_stop(SIGHUP);
      }
    }
    source_.tick(KeyClock::now());
  }
}

}  // namespace xy::terminal
