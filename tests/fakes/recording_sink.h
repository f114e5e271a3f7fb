#pragma once
// A scan-code sink that records what a keyboard source sends, as the
// controller bytes in hex ("E0 48") with the character given on a make code
// ("1E'a", or "1C#0D" for a control character), and the emergency stops; and one that feeds a keyboard hook, to
// read the BIOS codes the keys give.

#include <cstdio>
#include <string>
#include <vector>

#include "console/keyboard_hook.h"
#include "pc/scan_code_sink.h"

namespace xy::testing {

class RecordingSink : public pc::ScanCodeSink {
 public:
  void scan_code(std::uint8_t byte, std::optional<std::uint8_t> character) override {
    char text[16];
    if (character && *character >= 0x20 && *character < 0x7F)
      std::snprintf(text, sizeof text, "%02X'%c", byte, *character);
    else if (character)
      std::snprintf(text, sizeof text, "%02X#%02X", byte, *character);
    else
      std::snprintf(text, sizeof text, "%02X", byte);
    bytes.push_back(text);
  }
  void emergency_stop() override { ++stops; }

  // The bytes recorded since the last call, joined by spaces.
  std::string take() {
    std::string joined;
    for (const auto& byte : bytes) joined += (joined.empty() ? "" : " ") + byte;
    bytes.clear();
    return joined;
  }

  std::vector<std::string> bytes;
  int stops = 0;
};

class HookSink : public pc::ScanCodeSink {
 public:
  void scan_code(std::uint8_t byte, std::optional<std::uint8_t> character) override {
    hook.kbd_hook(byte, character);
  }
  void emergency_stop() override { ++stops; }

  // Every BIOS code buffered so far, taken.
  std::vector<std::uint16_t> codes() {
    std::vector<std::uint16_t> all;
    while (auto code = hook.bios.pop()) all.push_back(*code);
    return all;
  }

  console::KeyboardHook hook;
  int stops = 0;
};

}  // namespace xy::testing
