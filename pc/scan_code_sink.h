#pragma once
// Where a keyboard source sends what it decodes: the bytes a PC keyboard
// controller would send (make codes, break codes = make + 80h, E0h before the
// keys of the cursor block), each with the character the source's own keymap
// gives for it, and the emergency stop.

#include <cstdint>
#include <optional>

namespace xy::pc {

class ScanCodeSink {
 public:
  virtual ~ScanCodeSink() = default;
  // One controller byte; `character`, on a make code, is the character the
  // terminal or the console's keymap typed (nullopt: the BIOS's own table).
  virtual void scan_code(std::uint8_t byte, std::optional<std::uint8_t> character) = 0;
  // Ctrl+C, seen by the source itself: the emergency stop.
  virtual void emergency_stop() = 0;
};

}  // namespace xy::pc
