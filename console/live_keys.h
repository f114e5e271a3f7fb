#pragma once
// The keyboard of the full screen: the terminal's keyboard source calls the
// keyboard hook from the input thread, as the keyboard interrupt would, and
// the main flow reads the BIOS-like buffer behind it. Before the hook is
// installed and after it is given back, keys go to the BIOS buffer as they
// would without the hook. A key read waits until a key comes or a stop is
// pending; a pending stop (a signal, Ctrl+C) ends the wait as EmergencyStop,
// so the main flow unwinds from wherever it waits. Where it does not wait,
// the drawing run's checkpoint acts on the stop. A suspend asked for while
// a read waits is made there, with everything as it stands.

#include <atomic>
#include <csignal>

#include "console/keyboard_hook.h"
#include "pc/keys.h"
#include "pc/scan_code_sink.h"
#include "system/suspender.h"

namespace xy::console {

class LiveKeys final : public pc::Keys, public pc::ScanCodeSink {
 public:
  void install_kbd_hook() override { hooked_.store(true); }
  void restore_kbd_vector() override { hooked_.store(false); }
  std::uint16_t read_key() override;
  bool key_waiting() override;
  std::optional<std::uint16_t> take_waiting_key() override;
  std::uint8_t last_scan() override;
  void set_key_hold(bool hold) override { hook_.key_hold.store(hold ? 1 : 0); }

  // The input thread's side.
  void scan_code(std::uint8_t byte, std::optional<std::uint8_t> character) override;
  void emergency_stop() override;
  // Ends a key read under way, for a stop or a suspend to be acted on.
  void wake() { hook_.bios.wake(); }
  // Where a suspend asked for during a key read stops the process; none:
  // the request waits for the drawing run's checkpoint. Not owned.
  void set_suspender(system::Suspender* suspender) { suspender_ = suspender; }

 private:
  KeyboardHook hook_;
  std::atomic<bool> hooked_{false};
  system::Suspender* suspender_ = nullptr;
};

}  // namespace xy::console
