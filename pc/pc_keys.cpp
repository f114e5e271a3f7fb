#include "pc/pc_keys.h"

#include <array>

#include "pc/bios_keyboard.h"

namespace xy::pc {
namespace {

// The keypad's *, inside the range of the typing rows but not one of them.
constexpr int kKeypadAsterisk = 0x37;

// The US layout read backwards from the BIOS's own translation, so that the
// two can never disagree: for each ASCII character the first key of the
// typing rows (without Shift before with Shift) that types it; '*' is
// Shift+8, not the keypad's key.
struct TypingTable {
  std::array<std::optional<TypingKey>, 128> keys{};
  TypingTable() {
    for (int shift = 0; shift <= 1; ++shift) {
      for (int code = 0x02; code <= 0x39; ++code) {
        if (code == kKeypadAsterisk) continue;
        const auto make_code = static_cast<std::uint8_t>(code);
        const std::uint16_t bios = BiosKeyboard::translate(make_code, false, shift != 0, false, false);
        const auto character = static_cast<std::uint8_t>(bios & 0xFF);
        if (character < 0x20 || character > 0x7E || keys[character]) continue;
        keys[character] = TypingKey{make_code, shift != 0};
      }
    }
  }
};

}  // namespace

std::optional<TypingKey> key_typing(char32_t character) {
  static const TypingTable table;
  if (character < 0x20 || character > 0x7E) return std::nullopt;
  return table.keys[character];
}

std::uint8_t function_key(int number) {
  if (number >= 1 && number <= 10) return static_cast<std::uint8_t>(scan::kF1 + number - 1);
  if (number == 11) return scan::kF11;
  if (number == 12) return scan::kF12;
  return 0;
}

void send_make(ScanCodeSink& sink, const PcKey& key) {
  if (key.extended) sink.scan_code(0xE0, std::nullopt);
  sink.scan_code(key.make, key.character);
}

void send_break(ScanCodeSink& sink, const PcKey& key) {
  if (key.extended) sink.scan_code(0xE0, std::nullopt);
  sink.scan_code(static_cast<std::uint8_t>(key.make | 0x80), std::nullopt);
}

void send_modifiers_down(ScanCodeSink& sink, Modifiers modifiers) {
  if (modifiers.control) sink.scan_code(scan::kControl, std::nullopt);
  if (modifiers.alt) sink.scan_code(scan::kAlt, std::nullopt);
  if (modifiers.shift) sink.scan_code(scan::kLeftShift, std::nullopt);
}

void send_modifiers_up(ScanCodeSink& sink, Modifiers modifiers) {
  if (modifiers.shift) sink.scan_code(scan::kLeftShift | 0x80, std::nullopt);
  if (modifiers.alt) sink.scan_code(scan::kAlt | 0x80, std::nullopt);
  if (modifiers.control) sink.scan_code(scan::kControl | 0x80, std::nullopt);
}

void send_tap(ScanCodeSink& sink, const KeyStroke& stroke) {
  send_modifiers_down(sink, stroke.modifiers);
  send_make(sink, stroke.key);
  send_break(sink, stroke.key);
  send_modifiers_up(sink, stroke.modifiers);
}

}  // namespace xy::pc
