// The key-script parser over arbitrary text, and a parsed script played
// through ScriptKeys by an arbitrary sequence of key reads, key-waiting
// tests, reads of last_scan and changes of key_hold. The input is the
// script, a NUL byte, then one byte per call.

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <variant>
#include <vector>

#include "console/script_keys.h"
#include "fuzz_port.h"
#include "input/key_script.h"
#include "pc/keys.h"

using namespace xy;

namespace {

// Empty text passes too, so the checks below require it to parse, and to no keys.
bool only_plain_characters(std::string_view text) {
  for (const char c : text)
    if (c == '<' || static_cast<unsigned char>(c) < 0x20 || static_cast<unsigned char>(c) > 0x7E)
      return false;
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  // Without a NUL, split is npos: the whole input is script and no calls follow. Only the first
  // NUL divides; a later one is a call, 0 % 5 = 0, so read_key().
  const std::size_t split = input.find('\0');
  const std::string_view text = input.substr(0, split);
  const std::string_view calls =
      split == std::string_view::npos ? std::string_view() : input.substr(split + 1);

  auto parsed = input::parse_key_script(text);
  if (auto* error = std::get_if<input::ScriptError>(&parsed)) {
    if (error->message.empty()) xy::fuzz::invariant_failed("an error without its message");
    if (only_plain_characters(text)) xy::fuzz::invariant_failed("plain characters refused");
    return 0;
  }
  const auto& script = std::get<std::vector<input::ScriptKey>>(parsed);
  if (only_plain_characters(text) && script.size() != text.size())
    xy::fuzz::invariant_failed("plain characters are not one key each");
  // A script with '<' has no exact count to meet, only this upper bound.
  if (script.size() > text.size()) xy::fuzz::invariant_failed("more keys than characters");
  for (const auto& key : script) {
    // A make code lies in 01h to 7Fh; with bit 7 set it would be a break.
    if (key.make == 0 || key.make >= 0x80) xy::fuzz::invariant_failed("no make code");
    if (key.hold_passes < 1 || key.waiting_at_test < 0) xy::fuzz::invariant_failed("counts");
  }

  console::ScriptKeys keys(script);
  std::size_t left = keys.keys_left();
  try {
    for (const char call : calls) {
      // Without the cast, a signed char could give a negative remainder: FFh is 255 % 5 = 0,
      // read_key(), but -1 % 5 = -1 would fall to default.
      switch (static_cast<unsigned char>(call) % 5) {
        case 0: keys.read_key(); break;
        case 1: keys.key_waiting(); break;
        case 2: keys.last_scan(); break;
        case 3: keys.set_key_hold(true); break;
        default: keys.set_key_hold(false); break;
      }
      // The count may stay or fall but not rise; lowering the bound each time compares every call
      // with the one before.
      if (keys.keys_left() > left) xy::fuzz::invariant_failed("a key handed over twice");
      left = keys.keys_left();
    }
  } catch (const pc::KeysExhausted&) {
    // Running out is an expected end, and the calls still unread are dropped.
    if (keys.keys_left() != 0) xy::fuzz::invariant_failed("used up with keys left");
  }
  return 0;
}
