#pragma once
// The keyboard hook, the program's handler of every byte the keyboard
// controller sends (make codes, break codes = make + 80h, the E0h prefix).
// It stores the byte in `last_scan` and, unless manual control has set
// `key_hold`, hands the key on to the BIOS, which buffers it; while
// `key_hold` is set the key is swallowed, press and release alike. Sources
// call kbd_hook from their input thread; the main flow reads `last_scan`
// afresh at every test.

#include <atomic>
#include <cstdint>
#include <optional>

#include "pc/bios_keyboard.h"

namespace xy::console {

class KeyboardHook {
 public:
  // One byte from the keyboard controller; `character` is the character of
  // the source's own keymap, when it has one.
  void kbd_hook(std::uint8_t scan, std::optional<std::uint8_t> character = {}) {
    last_scan.store(scan, std::memory_order_release);
    bios.interrupt(scan, key_hold.load(std::memory_order_acquire) != 0, character);
  }

  pc::BiosKeyboard bios;
  std::atomic<std::uint8_t> last_scan{0};
  std::atomic<std::uint16_t> key_hold{0};
};

}  // namespace xy::console
