#pragma once
// The keyboard as the program reads it. Keys come as the BIOS keyboard
// service gives them: 16 bits, scan code in the high byte, character in the
// low byte (0 for keys without one, such as the arrows). Beside the key
// buffer the program watches the keyboard hook's `last_scan`, the last byte
// the keyboard controller sent, and sets `key_hold` while a held key is
// watched, so that the hook swallows keys instead of buffering them.

#include <cstdint>
#include <optional>

namespace xy::pc {

// Thrown by a key source that can give no more keys (a used-up key script).
struct KeysExhausted {};

class Keys {
 public:
  virtual ~Keys() = default;
  // Puts the keyboard hook in place (start-up) and gives the keyboard back
  // (shut-down).
  virtual void install_kbd_hook() = 0;
  virtual void restore_kbd_vector() = 0;
  // INT 16h function 00h: waits for a key and takes it from the buffer.
  virtual std::uint16_t read_key() = 0;
  // INT 16h function 01h: is a key waiting? It is not taken.
  virtual bool key_waiting() = 0;
  // Takes the key at the head of the buffer, if one is waiting, without
  // waiting. This is no key-waiting test: a drawing run glances at the
  // keyboard this way between two moves, and a key script does not count
  // it (nothing of a script is waiting there).
  virtual std::optional<std::uint16_t> take_waiting_key() { return std::nullopt; }
  // `last_scan`, read afresh.
  virtual std::uint8_t last_scan() = 0;
  // `key_hold`: while set, the hook swallows every key.
  virtual void set_key_hold(bool hold) = 0;
};

// The character of key code `code` (its low byte) with a-z made A-Z: the
// menu, a drawing run's cancel test and text printing take a letter key
// either way.
inline char upper_character(std::uint16_t code) {
  const auto character = static_cast<char>(code & 0xFF);
  return character >= 'a' && character <= 'z' ? static_cast<char>(character - 'a' + 'A')
                                              : character;
}

// Scan codes (set 1, make codes) of the keys the program reads, sends or
// decodes, and BIOS key codes of the keys it reads. The cursor block's make
// codes come after kExtended.
namespace scan {
inline constexpr std::uint8_t kEscape = 0x01;
inline constexpr std::uint8_t kBackspace = 0x0E;
inline constexpr std::uint8_t kTab = 0x0F;
inline constexpr std::uint8_t kEnter = 0x1C;
inline constexpr std::uint8_t kControl = 0x1D;
inline constexpr std::uint8_t kLeftShift = 0x2A;
inline constexpr std::uint8_t kC = 0x2E;
inline constexpr std::uint8_t kRightShift = 0x36;
inline constexpr std::uint8_t kAlt = 0x38;
inline constexpr std::uint8_t kSpace = 0x39;
inline constexpr std::uint8_t kF1 = 0x3B;
inline constexpr std::uint8_t kF10 = 0x44;
inline constexpr std::uint8_t kHome = 0x47;
inline constexpr std::uint8_t kUp = 0x48;
inline constexpr std::uint8_t kPageUp = 0x49;
inline constexpr std::uint8_t kLeft = 0x4B;
inline constexpr std::uint8_t kRight = 0x4D;
inline constexpr std::uint8_t kEnd = 0x4F;
inline constexpr std::uint8_t kDown = 0x50;
inline constexpr std::uint8_t kPageDown = 0x51;
inline constexpr std::uint8_t kInsert = 0x52;
inline constexpr std::uint8_t kDelete = 0x53;
inline constexpr std::uint8_t kF11 = 0x57;
inline constexpr std::uint8_t kF12 = 0x58;
inline constexpr std::uint8_t kExtended = 0xE0;  // prefix of the cursor block
inline constexpr std::uint8_t kBreak = 0x80;     // break code = make code + 80h
}  // namespace scan

namespace key {
inline constexpr std::uint16_t kUp = 0x4800;
inline constexpr std::uint16_t kDown = 0x5000;
inline constexpr std::uint16_t kLeft = 0x4B00;
inline constexpr std::uint16_t kRight = 0x4D00;
inline constexpr std::uint16_t kPageUp = 0x4900;
inline constexpr std::uint16_t kPageDown = 0x5100;
inline constexpr std::uint16_t kEscape = 0x011B;
inline constexpr std::uint16_t kEnter = 0x1C0D;
inline constexpr std::uint16_t kBackspace = 0x0E08;
}  // namespace key

}  // namespace xy::pc
