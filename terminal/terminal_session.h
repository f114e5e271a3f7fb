#pragma once
// The terminal the full screen runs on, taken for the whole run and put back
// on every way out.
//
// Taking it: termios fully raw; the keyboard source chosen (the Linux
// console in raw keyboard mode, a terminal that answers the kitty keyboard
// query, or any other terminal); the alternate screen where there is one,
// autowrap off, the cursor hidden; then the painter and the input threads.
// Putting it back (close, restore, the destructor, a crash through
// run_crash_actions, a suspend): the leaving bytes, termios and the
// console's keyboard mode as they were, input left over discarded. The
// crash restore uses only async-signal-safe calls on state saved here.
//
// A suspend (SIGTSTP) is the main flow's to make, once the plotter is safe
// (system/suspender.h): the session is its suspender, which puts the
// terminal back, stops the process and takes the terminal again on
// continue. The input thread only lets go of the keys held down and wakes
// a key read, so that a main flow waiting for a key makes it at once.

#include <functional>
#include <memory>
#include <string>

#include "system/suspender.h"
#include "terminal/console_keys.h"
#include "terminal/input_thread.h"
#include "terminal/key_source.h"
#include "pc/scan_code_sink.h"
#include "pc/screen_model.h"
#include "terminal/terminal_painter.h"
#include "terminal/terminal_renderer.h"

namespace xy::terminal {

class TerminalSession final : private ConsoleSwitcher, public system::Suspender {
 public:
  // Takes the terminal on standard input and output. `keys` gets the
  // keyboard's scan codes; `wake_key_read` is called (input thread) when a
  // stop is pending, to end a key read under way. On failure returns null
  // with `error` set, the terminal as it was.
  static std::unique_ptr<TerminalSession> open(const pc::ScreenModel& model, pc::ScanCodeSink& keys,
                                               std::function<void()> wake_key_read,
                                               std::string& error);
  ~TerminalSession() override;

  // The normal end: the model's last state painted, then the terminal put back.
  void close();
  // Puts the terminal back at once, without a last frame.
  void restore();
  // The terminal put back, the process stopped until SIGCONT, the terminal
  // taken again and repainted (main flow).
  void suspend() override;

 private:
  TerminalSession(const pc::ScreenModel& model, std::function<void()> wake_key_read);

  void switch_to(int number) override;
  void on_signals();   // input thread
  // Raw termios and raw keyboard again, and the entering bytes if asked.
  void enter_modes(bool with_entering_bytes);

  const pc::ScreenModel& model_;
  std::function<void()> wake_key_read_;
  TerminalProfile profile_;
  int out_fd_ = -1;
  bool restored_ = false;
  std::unique_ptr<KeySource> source_;
  std::unique_ptr<TerminalPainter> painter_;
  std::unique_ptr<InputThread> input_;
};

}  // namespace xy::terminal
