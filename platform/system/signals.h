#pragma once
// The signal handlers of every way out, and of the terminal's own signals.
//
// SIGINT, SIGTERM, SIGHUP and SIGQUIT set g_stop_signal (way_out.h) and write
// a byte to the wake pipe, so that a thread polling it wakes a key read; the
// main flow acts on the stop after the pulse under way. A second stop signal
// while one is pending means the main flow did not get out: the crash path.
// The crash signals (SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT) and an
// uncaught exception run the registered crash actions (pen lift, terminal
// restore), each async-signal-safe, then end the process with the signal.
// SIGTSTP, SIGCONT and SIGWINCH only note the event and write the wake byte:
// the terminal's input thread suspends, repaints or resizes in its own time.

namespace xy::platform {

// Installs the handlers of the ways out (every mode of the program).
void install_stop_handlers();
// Installs the handlers of SIGTSTP, SIGCONT and SIGWINCH and ignores SIGPIPE
// (the full screen only).
void install_terminal_handlers();
// Puts the default actions of SIGTSTP, SIGCONT and SIGWINCH back.
void remove_terminal_handlers();

// The read end of the wake pipe (-1 before install_stop_handlers), and
// emptying it.
int signal_wake_fd();
void drain_signal_wake();

// The terminal events noted since the last call.
struct SignalEvents {
  bool resized = false;
  bool suspend = false;
  bool continued = false;
};
SignalEvents take_signal_events();

// A stop asked for outside a signal handler (Ctrl+C seen by a keyboard
// source is SIGINT): as if `signal` had come.
void request_stop(int signal);

// Stops the process with SIGTSTP's default action, the handler put back on
// continue.
void suspend_process();

// Ends the process by `signal` with its default action, so that the exit
// status shows it.
[[noreturn]] void die_of_signal(int signal);

}  // namespace xy::platform
