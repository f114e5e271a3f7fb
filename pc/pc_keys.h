#pragma once
// Keys as the PC keyboard sends them: a set-1 make code, the E0h prefix of
// the cursor block, and the modifiers, with the helpers that send a key's
// press and release to a ScanCodeSink in the controller's order.

#include <cstdint>
#include <optional>

#include "pc/keys.h"
#include "pc/scan_code_sink.h"

namespace xy::pc {

struct PcKey {
  std::uint8_t make = 0;  // set-1 make code
  bool extended = false;  // E0h before its make and break codes
  std::optional<std::uint8_t> character;  // the character typed, when the source knows it
  bool operator==(const PcKey&) const = default;
};

struct Modifiers {
  bool shift = false;
  bool control = false;
  bool alt = false;
  bool operator==(const Modifiers&) const = default;
};

// A key with the modifiers held while it is pressed.
struct KeyStroke {
  PcKey key;
  Modifiers modifiers;
  bool operator==(const KeyStroke&) const = default;
};

// The key of the US layout that types ASCII `character` (20h-7Eh), and
// whether it needs Shift; nullopt for any other character.
struct TypingKey {
  std::uint8_t make;
  bool shift;
};
std::optional<TypingKey> key_typing(char32_t character);

// The make code of function key F`number` (1 to 12).
std::uint8_t function_key(int number);

// Sends the key's make code (after E0h for the cursor block) with its
// character, or its break code.
void send_make(ScanCodeSink& sink, const PcKey& key);
void send_break(ScanCodeSink& sink, const PcKey& key);
// Sends the make codes of the held modifiers (Ctrl, Alt, Shift), or their
// break codes in the opposite order.
void send_modifiers_down(ScanCodeSink& sink, Modifiers modifiers);
void send_modifiers_up(ScanCodeSink& sink, Modifiers modifiers);
// A whole keystroke: modifiers down, make, break, modifiers up.
void send_tap(ScanCodeSink& sink, const KeyStroke& stroke);

}  // namespace xy::pc
