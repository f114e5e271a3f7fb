/*
 * Turns the text of a key script into a list of ScriptKey records, reading it once from left to
 * right. Each turn of the loop takes one token: a plain character, the pair <<, a wait mark <@N>
 * or a named key in angle brackets. A wait mark yields no key of its own; its count is carried in
 * pending_wait to the next key. The first error ends the parse, and the keys collected so far are
 * dropped.
 */
#include "input/key_script.h"

#include <cctype>
#include <charconv>

#include "pc/keys.h"
#include "pc/pc_keys.h"

namespace xy::input {
namespace {

// The key and Shift that type a printable ASCII character on a US keyboard.
bool key_for_character(char c, ScriptKey& key) {
  const auto typing = pc::key_typing(static_cast<unsigned char>(c));
  if (!typing) return false;
  key.make = typing->make;
  key.shift = typing->shift;
  return true;
}

struct Named {
  std::string_view name;
  std::uint8_t make;
  bool extended;
};
constexpr Named kNamedKeys[] = {
    {"Up", pc::scan::kUp, true},        {"Down", pc::scan::kDown, true},
    {"Left", pc::scan::kLeft, true},    {"Right", pc::scan::kRight, true},
    {"PgUp", pc::scan::kPageUp, true},  {"PgDn", pc::scan::kPageDown, true},
    {"Esc", pc::scan::kEscape, false},  {"Enter", pc::scan::kEnter, false},
    {"Bksp", pc::scan::kBackspace, false}, {"Tab", pc::scan::kTab, false},
};

// Positions count from 0 in the parser and from 1 in the message. The parser moves its index only
// after a token is accepted, so an error points at the token's start: the unknown key in ab<Foo>
// is reported at character 3.
ScriptError error_at(std::size_t position, const std::string& what) {
  return ScriptError{"key script, character " + std::to_string(position + 1) + ": " + what};
}

}  // namespace

std::variant<std::vector<ScriptKey>, ScriptError> parse_key_script(std::string_view script) {
  std::vector<ScriptKey> keys;
  // 0 means no wait is pending; it cannot clash with a real count because <@N> refuses anything
  // below 1.
  int pending_wait = 0;
  for (std::size_t i = 0; i < script.size();) {
    const char c = script[i];
    if (c != '<') {
      ScriptKey key;
      const auto byte = static_cast<unsigned char>(c);
      if (byte < 0x20 || byte > 0x7E || !key_for_character(c, key))
        return error_at(i, "not a printable ASCII character; write keys such as <Enter> by name");
      key.waiting_at_test = pending_wait;
      pending_wait = 0;
      keys.push_back(key);
      ++i;
      continue;
    }
    // This must come before the search for '>': otherwise <<Up> would be read as one bracketed
    // name instead of '<' followed by the characters Up>.
    if (i + 1 < script.size() && script[i + 1] == '<') {
      ScriptKey key;
      key_for_character('<', key);
      key.waiting_at_test = pending_wait;
      pending_wait = 0;
      keys.push_back(key);
      i += 2;
      continue;
    }
    const std::size_t close = script.find('>', i + 1);
    if (close == std::string_view::npos) return error_at(i, "'<' without its '>' (a '<' itself is written <<)");
    std::string_view inside = script.substr(i + 1, close - i - 1);

    if (!inside.empty() && inside[0] == '@') {
      int count = 0;
      const auto digits = inside.substr(1);
      // from_chars stops at the first character that is not part of the number, so the end check
      // is what refuses <@3x>; an overflowing number shows in status.
      const auto [end, status] = std::from_chars(digits.data(), digits.data() + digits.size(), count);
      if (digits.empty() || status != std::errc() || end != digits.data() + digits.size() || count < 1)
        return error_at(i, "<@N> needs a whole number N of 1 or more");
      if (pending_wait != 0) return error_at(i, "two <@N> before one key");
      pending_wait = count;
      i = close + 1;
      continue;
    }

    ScriptKey key;
    std::string_view name = inside;
    // <Up*50> splits into the name Up and 50 passes; without a star the whole inside is the name
    // and hold_passes keeps its default of 1.
    const std::size_t star = inside.find('*');
    if (star != std::string_view::npos) {
      name = inside.substr(0, star);
      const auto digits = inside.substr(star + 1);
      int passes = 0;
      const auto [end, status] = std::from_chars(digits.data(), digits.data() + digits.size(), passes);
      if (digits.empty() || status != std::errc() || end != digits.data() + digits.size() || passes < 1 ||
          passes > kMaximumHoldPasses)
        return error_at(i, "<Key*N> needs a whole number N from 1 to " + std::to_string(kMaximumHoldPasses));
      key.hold_passes = passes;
    }
    bool found = false;
    for (const auto& named : kNamedKeys) {
      if (named.name == name) {
        key.make = named.make;
        key.extended = named.extended;
        found = true;
      }
    }
    if (!found && (name.starts_with("Ctrl+") || name.starts_with("Alt+")) ) {
      const bool control = name.starts_with("Ctrl+");
      const auto rest = name.substr(control ? 5 : 4);
      if (rest.size() == 1 && std::isalnum(static_cast<unsigned char>(rest[0]))) {
        // The letter is lowered first, so <Ctrl+C> and <Ctrl+c> give the same key, without Shift.
        key_for_character(static_cast<char>(std::tolower(static_cast<unsigned char>(rest[0]))), key);
        key.shift = false;
        key.control = control;
        key.alt = !control;
        found = true;
      }
    }
    if (!found)
      return error_at(i, "unknown key <" + std::string(inside) +
                             ">; known: <Up> <Down> <Left> <Right> <PgUp> <PgDn> <Esc> "
                             "<Enter> <Bksp> <Tab> <Ctrl+x> <Alt+x> <@N> <<");
    key.waiting_at_test = pending_wait;
    pending_wait = 0;
    keys.push_back(key);
    i = close + 1;
  }
  // A count still pending here was never handed to a key, as in a script ending with <@2>.
  if (pending_wait != 0) return ScriptError{"key script: <@N> at its end has no key after it"};
  return keys;
}

}  // namespace xy::input
