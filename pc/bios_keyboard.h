#pragma once
// The BIOS's side of the keyboard: it turns the controller's scan codes (set
// 1: make, break = make + 80h, E0h before the keys of the cursor block) into
// the 16-bit key codes of INT 16h (scan code << 8 | character) with the
// state of Shift, Ctrl and Alt, and keeps them in a small buffer that the
// main flow reads. The buffer is locked: the input thread fills it.

#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <optional>

namespace xy::pc {

class BiosKeyboard {
 public:
  // One byte from the keyboard controller. Modifier state follows every
  // byte; when `swallowed` (the hook kept the key from the BIOS) nothing is
  // buffered. `character`, when given, replaces the character the BIOS's own
  // US table would give (a console that translates through its own keymap).
  void interrupt(std::uint8_t scan, bool swallowed, std::optional<std::uint8_t> character = {});

  // INT 16h function 01h: the key at the head of the buffer, not taken.
  std::optional<std::uint16_t> peek() const;
  // Takes the key at the head of the buffer, if any.
  std::optional<std::uint16_t> pop();
  // Waits for a key until one comes or wake() is called; nullopt when woken.
  std::optional<std::uint16_t> wait_pop();
  // Ends a wait_pop() under way (a signal to act on).
  void wake();

  // The 16-bit code a make code gives with the modifier state (0: no key).
  static std::uint16_t translate(std::uint8_t make, bool extended, bool shift, bool control,
                                 bool alt);

  bool shift() const { return left_shift_ || right_shift_; }
  bool control() const { return control_; }
  bool alt() const { return alt_; }

 private:
  static constexpr int kCapacity = 16;  // 15 keys, as the BIOS buffer holds

  mutable std::mutex mutex_;
  std::condition_variable ready_;
  std::uint16_t ring_[kCapacity] = {};
  int head_ = 0, tail_ = 0;
  bool woken_ = false;
  bool extended_prefix_ = false;
  bool left_shift_ = false, right_shift_ = false, control_ = false, alt_ = false;
};

}  // namespace xy::pc
