/*
 * Translates what a terminal sends for a key into the PC key, or keystroke with modifiers, that
 * stands for it. sequence_key sends a CSI or SS3 token to letter_key by its final byte or to
 * tilde_key by its first parameter, and character_stroke works back from a character to the key
 * that types it. The functions keep no state, and nullopt means that the input stands for no key
 * here.
 */
#include "terminal/terminal_keys.h"

namespace xy::terminal {
namespace {

pc::PcKey cursor_key(std::uint8_t make_code) { return pc::PcKey{make_code, true, std::nullopt}; }
pc::PcKey plain_key(std::uint8_t make_code) { return pc::PcKey{make_code, false, std::nullopt}; }

// R is missing because CSI R is also the form of a cursor position report; sequence_key takes it
// as F3 after SS3 only.
std::optional<pc::PcKey> letter_key(char final_byte) {
  switch (final_byte) {
    case 'A': return cursor_key(pc::scan::kUp);
    case 'B': return cursor_key(pc::scan::kDown);
    case 'C': return cursor_key(pc::scan::kRight);
    case 'D': return cursor_key(pc::scan::kLeft);
    case 'H': return cursor_key(pc::scan::kHome);
    case 'F': return cursor_key(pc::scan::kEnd);
    case 'P': return plain_key(pc::function_key(1));
    case 'Q': return plain_key(pc::function_key(2));
    case 'S': return plain_key(pc::function_key(4));
    default: return std::nullopt;
  }
}

std::optional<pc::PcKey> tilde_key(int number) {
  switch (number) {
    case 1: case 7: return cursor_key(pc::scan::kHome);
    case 2: return cursor_key(pc::scan::kInsert);
    case 3: return cursor_key(pc::scan::kDelete);
    case 4: case 8: return cursor_key(pc::scan::kEnd);
    case 5: return cursor_key(pc::scan::kPageUp);
    case 6: return cursor_key(pc::scan::kPageDown);
    case 11: case 12: case 13: case 14: case 15: return plain_key(pc::function_key(number - 10));
    // The numbering skips 16 and 22, so the offset grows by one at each gap: 15 - 10 is F5, 17 -
    // 11 is F6, 21 - 11 is F10 and 23 - 12 is F11.
    case 17: case 18: case 19: case 20: case 21: return plain_key(pc::function_key(number - 11));
    case 23: case 24: return plain_key(pc::function_key(number - 12));
    default: return std::nullopt;
  }
}

}  // namespace

pc::Modifiers modifiers_of_parameter(int parameter) {
  // Parameter 6 gives bits 5, which is Shift (1) and Ctrl (4). A parameter of 0 or less gives no
  // modifiers, and bits above 4 are ignored.
  const int bits = parameter > 0 ? parameter - 1 : 0;
  return pc::Modifiers{(bits & 1) != 0, (bits & 4) != 0, (bits & 2) != 0};
}

std::optional<pc::PcKey> sequence_key(const EscapeToken& token) {
  if (token.kind == EscapeToken::Kind::kSs3) {
    if (token.final_byte == 'R') return plain_key(pc::function_key(3));
    if (token.final_byte == 'M') return pc::PcKey{pc::scan::kEnter, true, std::uint8_t{13}};
    return letter_key(token.final_byte);
  }
  if (token.kind != EscapeToken::Kind::kCsi) return std::nullopt;
  if (token.marker == '[') {  // the Linux console's F1-F5
    if (token.final_byte >= 'A' && token.final_byte <= 'E')
      return plain_key(pc::function_key(token.final_byte - 'A' + 1));
    return std::nullopt;
  }
  // Other markers, such as the ? in a terminal's reports, must not pass as keys that share the
  // final byte.
  if (token.marker != 0) return std::nullopt;
  if (token.final_byte == '~') return tilde_key(token.parameter(0));
  return letter_key(token.final_byte);
}

std::optional<pc::KeyStroke> character_stroke(char32_t character, bool alt) {
  pc::KeyStroke stroke;
  stroke.modifiers.alt = alt;
  switch (character) {
    case 0x0D: stroke.key = pc::PcKey{pc::scan::kEnter, false, std::uint8_t{13}}; return stroke;
    case 0x0A:  // Ctrl+Enter, or Ctrl+J: the BIOS gives 0Ah for both
      stroke.key = pc::PcKey{pc::scan::kEnter, false, std::nullopt};
      stroke.modifiers.control = true;
      return stroke;
    case 0x09: stroke.key = pc::PcKey{pc::scan::kTab, false, std::uint8_t{9}}; return stroke;
    case 0x08: case 0x7F: stroke.key = pc::PcKey{pc::scan::kBackspace, false, std::uint8_t{8}}; return stroke;
    case 0x1B: stroke.key = pc::PcKey{pc::scan::kEscape, false, std::uint8_t{27}}; return stroke;
    case 0x1C: stroke.key = plain_key(0x2B); stroke.modifiers.control = true; return stroke;  // Ctrl+backslash
    case 0x1D: stroke.key = plain_key(0x1B); stroke.modifiers.control = true; return stroke;  // Ctrl+]
    case 0x03: return std::nullopt;  // Ctrl+C: the emergency stop
    default: break;
  }
  // Enter, Tab and Backspace also lie in this range, so the switch has to take them first. The
  // rest are Ctrl with a letter: 01h gives a, 1Ah gives z. The dereference relies on key_typing
  // knowing every lower-case letter.
  if (character >= 0x01 && character <= 0x1A) {
    const auto key = pc::key_typing(U'a' + character - 1);
    stroke.key = plain_key(key->make);
    stroke.modifiers.control = true;
    return stroke;
  }
  const auto key = pc::key_typing(character);
  if (!key) return std::nullopt;
  stroke.key = pc::PcKey{key->make, false, static_cast<std::uint8_t>(character)};
  stroke.modifiers.shift = key->shift;
  return stroke;
}

}  // namespace xy::terminal
