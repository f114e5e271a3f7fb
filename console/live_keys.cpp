#include "console/live_keys.h"

#include "system/signals.h"
#include "system/way_out.h"

namespace xy::console {

std::uint16_t LiveKeys::read_key() {
  for (;;) {
    // The wait ends on a stop asked for (a signal, Ctrl+C): the main flow
    // unwinds from here.
    if (const int signal = system::pending_stop_signal()) throw system::EmergencyStop{signal};
    // A program waiting for a key moves nothing: it stands still as it is.
    if (suspender_ && system::take_suspend_request()) suspender_->suspend();
    if (const auto code = hook_.bios.wait_pop()) return *code;
  }
}

bool LiveKeys::key_waiting() { return hook_.bios.peek().has_value(); }

std::optional<std::uint16_t> LiveKeys::take_waiting_key() { return hook_.bios.pop(); }

std::uint8_t LiveKeys::last_scan() { return hook_.last_scan.load(std::memory_order_acquire); }

void LiveKeys::scan_code(std::uint8_t byte, std::optional<std::uint8_t> character) {
  if (hooked_.load())
    hook_.kbd_hook(byte, character);
  else
    hook_.bios.interrupt(byte, false, character);
}

void LiveKeys::emergency_stop() {
  system::request_stop(SIGINT);
  hook_.bios.wake();
}

}  // namespace xy::console
