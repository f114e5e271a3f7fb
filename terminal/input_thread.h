#pragma once
// The input thread: reads the terminal's bytes and pushes them, with the
// time, to the keyboard source, which calls the keyboard hook as the
// keyboard interrupt would; it ticks the source when its time comes (a lone
// Esc, the end of a hold). It also polls the signal wake pipe and hands the
// signal events to its owner, in this thread. A hang-up of the terminal
// (end of input) is taken as SIGHUP.

#include <functional>
#include <thread>

#include "terminal/key_source.h"

namespace xy::terminal {

class InputThread {
 public:
  // `fd` is the terminal's input; `source` is used only by this thread
  // while it runs; `on_signals` is called when the wake pipe has a byte.
  InputThread(int fd, KeySource& source, std::function<void()> on_signals);
  ~InputThread();
  InputThread(const InputThread&) = delete;
  InputThread& operator=(const InputThread&) = delete;

  void start();
  // Ends the thread and waits for it.
  void stop();

 private:
  void run();

  int fd_;
  KeySource& source_;
  std::function<void()> on_signals_;
  int stop_read_ = -1, stop_write_ = -1;
  std::thread thread_;
};

}  // namespace xy::terminal
