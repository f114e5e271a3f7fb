#include "system/way_out.h"

namespace xy::system {

std::atomic<int> g_stop_signal{0};
std::atomic<bool> g_suspend_requested{false};

namespace {
std::atomic<bool> g_leaving{false};
std::atomic<CrashAction> g_pen_lift{nullptr};
std::atomic<CrashAction> g_trace_flush{nullptr};
std::atomic<CrashAction> g_terminal_restore{nullptr};
}  // namespace

void leaving_now() { g_leaving.store(true); }
bool is_leaving() { return g_leaving.load(); }

void set_crash_pen_lift(CrashAction action) { g_pen_lift.store(action); }
void set_crash_trace_flush(CrashAction action) { g_trace_flush.store(action); }
void set_crash_terminal_restore(CrashAction action) { g_terminal_restore.store(action); }

void run_crash_actions() {
  // Taken out as they run: a crash inside one of them does not run it again.
  if (CrashAction lift = g_pen_lift.exchange(nullptr)) lift();
  if (CrashAction flush = g_trace_flush.exchange(nullptr)) flush();
  if (CrashAction restore = g_terminal_restore.exchange(nullptr)) restore();
}

}  // namespace xy::system
