/*
 * Edits one line of text in a screen field, one key at a time, until Enter. The string holds the
 * whole text while the screen shows at most the field's width of it, so each change is either
 * echoed at the cursor or, once the text is too long, redrawn by show_end.
 */
#include "pc/line_input.h"

#include <cstdint>

namespace xy::pc {
namespace {

// Character codes from the low byte of a key code, not the scan codes that share these names in
// scan.
constexpr std::uint8_t kBackspace = 8;
constexpr std::uint8_t kEnter = 13;
constexpr std::uint8_t kEscape = 27;
constexpr std::uint8_t kDelete = 127;

// Esc is the one control character a name may hold, as it always was.
bool stored(std::uint8_t character) {
  return character == kEscape || (character >= 32 && character != kDelete);
}

// The field shows the last `width` characters of `text`, the cursor after them.
void show_end(ScreenModel& screen, const LineField& field, const std::string& text) {
  const auto width = static_cast<std::size_t>(field.width);
  screen.position_cursor(field.column, field.row);
  // The text must hold at least width characters, or the subtraction would wrap around.
  screen.write_text(text.data() + (text.size() - width), width);
}

}  // namespace

std::string line_input(ScreenModel& screen, Keys& keys, const LineField& field) {
  const auto width = static_cast<std::size_t>(field.width);
  std::string text;
  screen.position_cursor(field.column, field.row);
  for (;;) {
    const std::uint16_t code = keys.read_key();
    const auto character = static_cast<std::uint8_t>(code & 0xFF);
    const bool extended = character == 0;
    const auto scan_code = static_cast<std::uint8_t>(code >> 8);
    if (!extended && character == kEnter) break;
    if ((!extended && character == kBackspace) || (extended && scan_code == scan::kLeft)) {
      if (text.empty()) continue;
      // Measured before the removal: with a width of 12, going from 13 characters to 12 still
      // shifts every cell, so the field is redrawn.
      const bool scrolled = text.size() > width;
      text.pop_back();
      if (scrolled) {
        show_end(screen, field, text);
      } else {
        screen.write_character(kBackspace);
        screen.write_character(' ');
        screen.write_character(kBackspace);
      }
      continue;
    }
    if (extended || !stored(character) || text.size() >= field.maximum) continue;
    text.push_back(static_cast<char>(character));
    if (text.size() > width)
      show_end(screen, field, text);
    else
      screen.write_character(character);
  }
  return text;
}

}  // namespace xy::pc
