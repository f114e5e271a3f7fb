#include "terminal/console_keys.h"

#include "pc/pc_keys.h"

namespace xy::terminal {

bool ConsoleKeys::is_c(std::uint8_t make_code) const {
  if (keymap_.plain[pc::scan::kC] == 0) return make_code == pc::scan::kC;  // no keymap read
  return keymap_.plain[make_code] == 'c';
}

// The keys down follow the bytes as the BIOS reads them, whatever comes:
// every byte but E0h uses up the prefix (E1h too), the bytes of Pause
// (E1 1D 45 E1 9D C5) count like any other, so that their 1Dh is Ctrl down
// until its 9Dh, and the make codes 60h and 61h are no keys: their break
// codes would be the prefixes E0h and E1h. So release_all() releases what
// the BIOS holds down, and never sends a prefix for a break.
void ConsoleKeys::push(std::uint8_t byte, KeyClock::time_point) {
  const bool pause_byte = pause_bytes_left_ > 0;
  if (pause_byte) --pause_bytes_left_;
  if (byte == 0xE0) {
    extended_ = true;
    sink_.scan_code(byte, std::nullopt);
    return;
  }
  const bool extended = extended_;
  extended_ = false;
  const bool is_break = (byte & 0x80) != 0;
  const auto make_code = static_cast<std::uint8_t>(byte & 0x7F);
  // E0 2A and E0 AA are the fake shifts around the cursor block: no key.
  const bool fake_shift = extended && (make_code == 0x2A || make_code == 0x36);
  const bool no_key = fake_shift || make_code == 0x60 || make_code == 0x61;
  if (pause_byte || byte == 0xE1) {
    if (!pause_byte) pause_bytes_left_ = 2;
    if (!no_key) down_[(extended ? 0x80u : 0u) | make_code] = !is_break;
    sink_.scan_code(byte, std::nullopt);
    return;
  }
  if (!is_break && !extended && control() && !alt() && is_c(make_code)) {
    sink_.emergency_stop();
    return;
  }
  if (!is_break && !extended && alt()) {
    int number = 0;
    if (make_code >= pc::scan::kF1 && make_code <= pc::scan::kF10) number = make_code - pc::scan::kF1 + 1;
    if (make_code == pc::scan::kF11) number = 11;
    if (make_code == pc::scan::kF12) number = 12;
    if (number != 0 && switcher_) {
      release_all();
      switcher_->switch_to(number);
      return;
    }
  }
  if (!no_key) down_[(extended ? 0x80u : 0u) | make_code] = !is_break;
  std::optional<std::uint8_t> character;
  if (!is_break && !extended) {
    const std::uint8_t typed = shift() ? keymap_.shifted[make_code] : keymap_.plain[make_code];
    if (typed >= 0x20 && typed <= 0x7E) character = typed;
  }
  sink_.scan_code(byte, character);
}

void ConsoleKeys::release_all() {
  // An E0h passed on without its byte yet would make the BIOS read the
  // first break below as an extended one: AAh ends it as the break of the
  // fake shift, which is no key.
  if (extended_) sink_.scan_code(0xAA, std::nullopt);
  for (int slot = 0; slot < 256; ++slot) {
    if (!down_[static_cast<std::size_t>(slot)]) continue;
    down_[static_cast<std::size_t>(slot)] = false;
    if (slot & 0x80) sink_.scan_code(0xE0, std::nullopt);
    sink_.scan_code(static_cast<std::uint8_t>((slot & 0x7F) | 0x80), std::nullopt);
  }
  extended_ = false;
}

}  // namespace xy::terminal
