#pragma once
// A keyboard for tests of what is typed while a run works. `type` puts a
// key into the buffer, as a key pressed during the run would arrive there;
// a key read takes from the buffer first and otherwise hands over the next
// of `answers` (what the operator presses when asked), and throws
// KeysExhausted when none is left. `on_read` is told of every read before
// it is answered, to look at the program then.

#include <cstdint>
#include <deque>
#include <functional>

#include "pc/keys.h"

namespace xy::testing {

class TypingKeys final : public pc::Keys {
 public:
  void install_kbd_hook() override {}
  void restore_kbd_vector() override {}
  std::uint16_t read_key() override {
    if (on_read) on_read();
    if (!buffer.empty()) return take(buffer);
    if (answers.empty()) throw pc::KeysExhausted{};
    return take(answers);
  }
  bool key_waiting() override {
    ++waiting_tests;
    return !buffer.empty();
  }
  std::optional<std::uint16_t> take_waiting_key() override {
    if (buffer.empty()) return std::nullopt;
    return take(buffer);
  }
  std::uint8_t last_scan() override { return 0; }  // no key held
  void set_key_hold(bool) override {}

  void type(std::uint16_t code) { buffer.push_back(code); }

  std::deque<std::uint16_t> buffer;
  std::deque<std::uint16_t> answers;
  std::function<void()> on_read;
  int waiting_tests = 0;

 private:
  static std::uint16_t take(std::deque<std::uint16_t>& keys) {
    const std::uint16_t code = keys.front();
    keys.pop_front();
    return code;
  }
};

// BIOS codes of the keys these tests type.
inline constexpr std::uint16_t kSpace = 0x3920;
inline constexpr std::uint16_t kZ = 0x2C5A;
inline constexpr std::uint16_t kR = 0x1352;
inline constexpr std::uint16_t kX = 0x2D78;
inline constexpr std::uint16_t kS = 0x1F53;
inline constexpr std::uint16_t kT = 0x1454;
inline constexpr std::uint16_t kK = 0x254B;

}  // namespace xy::testing
