#pragma once
// The signal handlers of every way out, and of the terminal's own signals.
//
// Every signal whose default action ends the process is handled:
//   - the stop signals (SIGHUP, SIGINT, SIGTERM, SIGQUIT, SIGUSR1, SIGUSR2,
//     SIGALRM, SIGVTALRM, SIGPROF, SIGXCPU, and SIGSTKFLT, SIGIO, SIGPWR and
//     the real-time signals, which nothing here sends) set g_stop_signal
//     (way_out.h) and write a byte to the wake pipe, so that a thread
//     polling it wakes a key read; the main flow acts on the stop after the
//     pulse under way. A repeat of a stop signal is only noted: a closed
//     terminal sends SIGHUP twice within a millisecond (the shell's and the
//     kernel's), and an operator presses Ctrl+C again while the pen lifts.
//     Only when the main flow has not started its way out a second after
//     the first stop (it is stuck) does a repeat take the crash path;
//   - the crash signals (SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT, SIGSYS,
//     SIGTRAP) and an uncaught exception run the registered crash actions
//     (pen lift, the trace's last lines, terminal restore), each
//     async-signal-safe, then end the process with the signal;
//   - SIGPIPE and SIGXFSZ are ignored: a closed pipe or a file over its
//     size limit is an ordinary write error, reported as one.
// SIGTSTP is a request, as a stop is: its handler notes it and writes the
// wake byte; the main flow makes the plotter safe (the pen lifted, as a
// pause lifts it) at the drawing run's next checkpoint, or at once where it
// waits for a key, and then stops the process (system/suspender.h). SIGCONT
// and SIGWINCH only note the event and write the wake byte: the terminal's
// input thread repaints or resizes in its own time.

#include <cstdint>

#include "system/way_out.h"

namespace xy::system {

// Installs the handlers of the ways out and of SIGTSTP (every mode of the
// program).
void install_stop_handlers();
// Installs the handlers of SIGTSTP, SIGCONT and SIGWINCH (the full screen).
void install_terminal_handlers();
// Puts the default actions of SIGCONT and SIGWINCH back, and SIGTSTP's
// request handler.
void remove_terminal_handlers();

// The signals handled as stops and as crashes (for tests and for the
// documentation of the exit statuses).
bool is_stop_signal(int signal);
bool is_crash_signal(int signal);

// The read end of the wake pipe (-1 before install_stop_handlers), and
// emptying it.
int signal_wake_fd();
void drain_signal_wake();

// The terminal events noted since the last call.
struct SignalEvents {
  bool resized = false;
  bool continued = false;
};
SignalEvents take_signal_events();

// A suspend asked for (SIGTSTP) and not made yet.
inline bool suspend_requested() { return g_suspend_requested.load(std::memory_order_relaxed); }
// Takes the request for the one who makes it: true when there was one.
// Looked at between every two moves: the exchange only when one is there.
inline bool take_suspend_request() {
  return suspend_requested() && g_suspend_requested.exchange(false);
}
// A suspend asked for outside a signal handler: as if SIGTSTP had come.
void request_suspend();

// A stop asked for outside a signal handler (Ctrl+C seen by a keyboard
// source is SIGINT): as if `signal` had come.
void request_stop(int signal);

// What a repeated stop does, `since_first` nanoseconds after the first one:
// true when it takes the crash path (the main flow has not started its way
// out within a second).
bool repeat_takes_crash_path(bool leaving, std::int64_t since_first);

// Stops the process with SIGTSTP's default action, the handler put back on
// continue.
void suspend_process();

// Ends the process by `signal` with its default action, so that the exit
// status shows it (128 + its number in a shell); a stop signal whose
// default dumps core (SIGQUIT, SIGXCPU) ends it without a core file, the
// way out having been an orderly one.
[[noreturn]] void die_of_signal(int signal);

}  // namespace xy::system
