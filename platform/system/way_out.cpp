/*
 * Keeps the stop signal and two replaceable crash actions in atomics; storing null withdraws an
 * action.
 */
#include "platform/system/way_out.h"

namespace xy::platform {

std::atomic<int> g_stop_signal{0};

namespace {
std::atomic<CrashAction> g_pen_lift{nullptr};
std::atomic<CrashAction> g_terminal_restore{nullptr};
}  // namespace

void set_crash_pen_lift(CrashAction action) { g_pen_lift.store(action); }
void set_crash_terminal_restore(CrashAction action) { g_terminal_restore.store(action); }

void run_crash_actions() {
  // Each pointer is loaded once, so the action tested is the one called.
  if (CrashAction lift = g_pen_lift.load()) lift();
  if (CrashAction restore = g_terminal_restore.load()) restore();
}

}  // namespace xy::platform
