#pragma once
// The abnormal ways out: a stop signal (signals.h lists them), Ctrl+C seen
// by a keyboard source (the emergency stop, taken as SIGINT), a crash
// signal or an uncaught exception.
//
// Signal handlers only set `g_stop_signal` (and wake a key read): a stop
// is a request. A port making a move pulse by pulse ends it after the
// pulse under way; the drawing run's checkpoint (hpgl/checkpoint.h), and a
// key read that waits, then unwind the main flow with EmergencyStop; it
// lifts the pen, restores the terminal, writes its outputs, and ends by
// raising the signal again. Once the main flow is on its way out it says so
// (leaving_now), and a further stop signal changes nothing.
// A crash cannot unwind: its handler runs the registered crash actions (each
// async-signal-safe: the pen lift, the trace's last lines, then the terminal
// restore) and re-raises.

#include <atomic>

namespace xy::system {

// The signal to act on, 0 while none is pending.
extern std::atomic<int> g_stop_signal;
// A suspend (SIGTSTP) asked for and not made yet (signals.h).
extern std::atomic<bool> g_suspend_requested;

inline bool stop_requested() { return g_stop_signal.load(std::memory_order_relaxed) != 0; }
// The signal of the stop asked for, 0 while none is.
inline int pending_stop_signal() { return g_stop_signal.load(std::memory_order_relaxed); }

// Unwinds the main flow once a stop has been requested.
struct EmergencyStop {
  int signal;
};

// The main flow has left the run and is putting everything back: a stop
// signal from now on is only noted.
void leaving_now();
bool is_leaving();

// Async-signal-safe actions for a crash, run in this order: the pen lift,
// the trace's flush with the lift's line, the terminal restore. Any may be
// null.
using CrashAction = void (*)();
void set_crash_pen_lift(CrashAction action);
void set_crash_trace_flush(CrashAction action);
void set_crash_terminal_restore(CrashAction action);
// Runs the registered crash actions (from a crash handler), each once.
void run_crash_actions();

}  // namespace xy::system
