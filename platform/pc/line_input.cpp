/*
 * Reads keys until Enter and keeps the echoed text and the buffer in step through one count.
 */
#include "platform/pc/line_input.h"

namespace xy::platform {

void line_input(ScreenModel& screen, Keys& keys, std::uint8_t* buffer) {
  const int maximum = buffer[0];
  int count = 0;
  for (;;) {
    const std::uint16_t code = keys.read_key();
    const auto character = static_cast<std::uint8_t>(code & 0xFF);
    const bool extended = character == 0;
    const auto scan_code = static_cast<std::uint8_t>(code >> 8);
    if (!extended && character == 13) break;
    if ((!extended && character == 8) || (extended && scan_code == scan::kLeft)) {
      if (count > 0) {
        // Character 8 only moves the cursor, so a blank covers the old character and a second 8
        // steps back.
        screen.write_character(8);
        screen.write_character(' ');
        screen.write_character(8);
        --count;
      }
      continue;
    }
    if (extended) continue;
    // A maximum of 5 holds four characters, with the NUL then at buffer[6].
    if (count < maximum - 1) {
      screen.write_character(character);
      buffer[2 + count] = character;
      ++count;
    }
  }
  buffer[2 + count] = 0;
  buffer[1] = static_cast<std::uint8_t>(count);
}

}  // namespace xy::platform
