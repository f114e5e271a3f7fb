/*
 * Turns the key events of the kitty protocol into make and break codes. push() and tick() drive
 * the tokenizer, which calls token(); that works out the key, its modifiers and the event type,
 * and passes them to key_event() or, for a modifier key, modifier_event(). down_ and
 * modifier_down_ record what the sink was told is down, so that a release or release_all() breaks
 * the very key that was made. A modifier can change by its own event or by the modifier value of
 * another key's, and both go through modifier_down_.
 */
#include "terminal/kitty_keys.h"

#include "terminal/terminal_keys.h"

namespace xy::terminal {
namespace {

// Functional key codes of the protocol.
constexpr int kLeftShift = 57441, kLeftControl = 57442, kLeftAlt = 57443, kRightShift = 57447,
              kRightControl = 57448, kRightAlt = 57449;
constexpr int kKeypadFirst = 57399, kKeypadLast = 57426;
constexpr int kNumLockBit = 128;

// Keys that share a make code but differ in the E0h prefix get separate slots: 4Bh alone is slot
// 4Bh, E0 4B is slot CBh.
std::size_t slot(const pc::PcKey& key) { return (key.extended ? 0x80u : 0u) | (key.make & 0x7Fu); }

// Keypad keys 57399-57426: KP_0-KP_9, decimal, divide, multiply, subtract,
// add, enter, equal, separator, left, right, up, down, page up, page down,
// home, end, insert, delete. With Num Lock off the digits are the keypad's
// cursor keys, as on the PC.
std::optional<pc::PcKey> keypad_key(int code, bool num_lock) {
  // Indexed by the digit: KP_7 is code 57406, index 7, make code 47h.
  static constexpr std::uint8_t kDigitKeys[10] = {0x52, 0x4F, 0x50, 0x51, 0x4B,
                                                  0x4C, 0x4D, 0x47, 0x48, 0x49};
  // The caller has checked the range, so the index is 0 to 27.
  const int index = code - kKeypadFirst;
  if (index <= 9) {
    if (num_lock) return pc::PcKey{kDigitKeys[index], false, static_cast<std::uint8_t>('0' + index)};
    return pc::PcKey{kDigitKeys[index], false, std::nullopt};
  }
  switch (index) {
    case 10: return pc::PcKey{0x53, false, num_lock ? std::optional<std::uint8_t>('.') : std::nullopt};
    case 11: return pc::PcKey{0x35, true, std::uint8_t{'/'}};
    case 12: return pc::PcKey{0x37, false, std::uint8_t{'*'}};
    case 13: return pc::PcKey{0x4A, false, std::uint8_t{'-'}};
    case 14: return pc::PcKey{0x4E, false, std::uint8_t{'+'}};
    case 15: return pc::PcKey{pc::scan::kEnter, true, std::uint8_t{13}};
    case 18: return pc::PcKey{0x4B, false, std::nullopt};
    case 19: return pc::PcKey{0x4D, false, std::nullopt};
    case 20: return pc::PcKey{0x48, false, std::nullopt};
    case 21: return pc::PcKey{0x50, false, std::nullopt};
    case 22: return pc::PcKey{0x49, false, std::nullopt};
    case 23: return pc::PcKey{0x51, false, std::nullopt};
    case 24: return pc::PcKey{0x47, false, std::nullopt};
    case 25: return pc::PcKey{0x4F, false, std::nullopt};
    case 26: return pc::PcKey{0x52, false, std::nullopt};
    case 27: return pc::PcKey{0x53, false, std::nullopt};
    // Equal and separator (16 and 17) have no key here and send nothing.
    default: return std::nullopt;
  }
}

// A missing parameter comes in as -1 and gives no character either.
std::optional<std::uint8_t> ascii(int code_point) {
  if (code_point >= 0x20 && code_point <= 0x7E) return static_cast<std::uint8_t>(code_point);
  return std::nullopt;
}

}  // namespace

// The callback holds `this`, so the object must stay where it was built: a copy's tokenizer would
// call back into the first object.
KittyKeys::KittyKeys(pc::ScanCodeSink& sink)
    : sink_(sink), tokenizer_([this](const EscapeToken& t) { token(t); }) {}

void KittyKeys::push(std::uint8_t byte, KeyClock::time_point now) { tokenizer_.push(byte, now); }
void KittyKeys::tick(KeyClock::time_point now) { tokenizer_.tick(now); }
std::optional<KeyClock::time_point> KittyKeys::deadline() const { return tokenizer_.deadline(); }

void KittyKeys::release_all() {
  for (auto& key : down_) {
    if (!key) continue;
    pc::send_break(sink_, *key);
    key.reset();
  }
  // The modifiers go up last, after the keys that were pressed under them.
  follow_modifiers(pc::Modifiers{});
}

// Does nothing when the state already agrees. So a right Shift that is held stays the held key
// though `key` names the left one, and the break is that of the key really sent.
void KittyKeys::set_modifier(Modifier modifier, bool down, const pc::PcKey& key) {
  auto& held = modifier_down_[modifier];
  if (down && !held) {
    pc::send_make(sink_, key);
    held = key;
  } else if (!down && held) {
    pc::send_break(sink_, *held);
    held.reset();
  }
}

// The modifier value does not tell left from right, so a modifier not yet known to be down is sent
// as the left key.
void KittyKeys::follow_modifiers(pc::Modifiers modifiers) {
  set_modifier(kShift, modifiers.shift, pc::PcKey{pc::scan::kLeftShift, false, std::nullopt});
  set_modifier(kControl, modifiers.control, pc::PcKey{pc::scan::kControl, false, std::nullopt});
  set_modifier(kAlt, modifiers.alt, pc::PcKey{pc::scan::kAlt, false, std::nullopt});
}

void KittyKeys::modifier_event(Modifier modifier, const pc::PcKey& key, Event event) {
  if (event == Event::kRepeat) return;
  auto& held = modifier_down_[modifier];
  if (event == Event::kPress) {
    if (held && *held == key) return;
    // One key is kept for each modifier: pressing right Shift while left Shift is held breaks the
    // left one first.
    if (held) pc::send_break(sink_, *held);
    pc::send_make(sink_, key);
    held = key;
  } else if (held) {
    pc::send_break(sink_, *held);
    held.reset();
  }
}

void KittyKeys::key_event(const pc::PcKey& key, pc::Modifiers modifiers, Event event) {
  auto& down = down_[slot(key)];
  if (event == Event::kRelease) {
    // A release with no make on record, as after release_all(), sends nothing.
    if (down) pc::send_break(sink_, *down);
    down.reset();
    return;
  }
  // The modifiers go first, so that they are in place when the key's make code arrives.
  follow_modifiers(modifiers);
  pc::send_make(sink_, key);
  down = key;
}

void KittyKeys::token(const EscapeToken& token) {
  using Kind = EscapeToken::Kind;
  if (token.kind == Kind::kCharacter) {
    // A key the terminal sent as plain text after all: a press and release.
    if (token.character == 0x03 && !token.alt) {
      sink_.emergency_stop();
      return;
    }
    if (auto stroke = character_stroke(token.character, token.alt)) {
      // Plain text brings no release, so the modifiers are pressed just for this stroke and lifted
      // after it.
      follow_modifiers(stroke->modifiers);
      pc::send_make(sink_, stroke->key);
      pc::send_break(sink_, stroke->key);
      follow_modifiers(pc::Modifiers{});
    }
    return;
  }
  if (token.kind == Kind::kEscape) {
    const pc::PcKey escape{pc::scan::kEscape, false, std::uint8_t{27}};
    pc::send_make(sink_, escape);
    pc::send_break(sink_, escape);
    return;
  }
  if (token.kind == Kind::kCsi && token.marker == 0 && token.count == 0 && token.final_byte == 'O') {
    release_all();  // focus out
    return;
  }
  // The '[' marker passes, since it stands for the function keys of ESC [ [ x.
  if (token.kind == Kind::kCsi && token.marker != 0 && token.marker != '[') return;  // replies

  // The second parameter is the modifier value with the event type as its sub-parameter; left out,
  // both are 1, no modifiers and a press. ESC [ 97 ; 5 : 3 u is the release of code 97 with
  // modifier value 5.
  const int modifier_parameter = token.kind == Kind::kCsi ? token.parameter(1, 0, 1) : 1;
  const pc::Modifiers modifiers = modifiers_of_parameter(modifier_parameter);
  const int type = token.kind == Kind::kCsi ? token.parameter(1, 1, 1) : 1;
  // Checked before the cast, so that `event` is one of the three enumerators.
  if (type < 1 || type > 3) return;
  const auto event = static_cast<Event>(type);

  if (token.kind != Kind::kCsi || token.final_byte != 'u') {
    if (auto key = sequence_key(token)) key_event(*key, modifiers, event);
    return;
  }

  const int code = token.parameter(0);
  switch (code) {
    case kLeftShift: modifier_event(kShift, pc::PcKey{pc::scan::kLeftShift, false, std::nullopt}, event); return;
    case kRightShift: modifier_event(kShift, pc::PcKey{pc::scan::kRightShift, false, std::nullopt}, event); return;
    case kLeftControl: modifier_event(kControl, pc::PcKey{pc::scan::kControl, false, std::nullopt}, event); return;
    case kRightControl: modifier_event(kControl, pc::PcKey{pc::scan::kControl, true, std::nullopt}, event); return;
    case kLeftAlt: modifier_event(kAlt, pc::PcKey{pc::scan::kAlt, false, std::nullopt}, event); return;
    case kRightAlt: modifier_event(kAlt, pc::PcKey{pc::scan::kAlt, true, std::nullopt}, event); return;
    default: break;
  }
  if (code >= kKeypadFirst && code <= kKeypadLast) {
    // The value sent is 1 plus the modifier bits: 129 gives 128, Num Lock on.
    const bool num_lock = ((modifier_parameter - 1) & kNumLockBit) != 0;
    if (auto key = keypad_key(code, num_lock)) key_event(*key, modifiers, event);
    return;
  }
  // The place of the key: the US layout's key there when the terminal says
  // it, else the key of its own code.
  const int base = token.parameter(0, 2, code);
  std::optional<pc::KeyStroke> stroke = character_stroke(static_cast<char32_t>(base), false);
  if (!stroke && base != code) stroke = character_stroke(static_cast<char32_t>(code), false);
  // Tested by the key's place, so Ctrl+C also works in a layout whose key there has another code,
  // such as Cyrillic 1089 with base 99. A repeat stops as well; a release does not.
  if (base == 'c' && modifiers.control && !modifiers.alt && event != Event::kRelease) {
    sink_.emergency_stop();
    return;
  }
  if (!stroke) return;
  pc::PcKey key = stroke->key;
  // The character: the text the key typed, else the shifted key when Shift
  // is held, else the key's own code; none with Ctrl or Alt (the BIOS's).
  if (key.character && code >= 0x20) {
    // With 122::121, a QWERTZ key at the US layout's Y, the scan code is that of Y and the
    // character is 'z' from the code 122. With 269::52 neither text nor code is ASCII, so the key
    // is sent without a character.
    std::optional<std::uint8_t> typed = ascii(token.parameter(2, 0));
    if (!typed && modifiers.shift) typed = ascii(token.parameter(0, 1));
    if (!typed && !modifiers.shift) typed = ascii(code);
    key.character = typed;
  }
  key_event(key, modifiers, event);
}

}  // namespace xy::terminal
