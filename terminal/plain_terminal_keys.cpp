/*
 * Makes taps and holds out of a terminal that reports no key releases. PlainTerminalKeys turns
 * each token into a KeyStroke and gives it to TapHold, which sends a first stroke as a tap and
 * takes the same stroke within kHoldWindow as a hold. The hold ends when the repeats stop, another
 * stroke comes or end_hold() is called. now_ hands the current time to the token callback, so it
 * is set before the tokenizer runs.
 */
#include "terminal/plain_terminal_keys.h"

#include <algorithm>

#include "terminal/terminal_keys.h"

namespace xy::terminal {

std::chrono::milliseconds TapHold::linger() const {
  // No repeat interval is measured yet at the start of a hold, so the longest wait applies.
  if (interval_.count() == 0) return kLingerMax;
  const auto three = std::chrono::duration_cast<std::chrono::milliseconds>(interval_ * kLingerRepeats);
  return std::clamp(three, std::chrono::milliseconds(kLingerMin), std::chrono::milliseconds(kLingerMax));
}

void TapHold::event(const pc::KeyStroke& stroke, KeyClock::time_point now) {
  // A hold whose time is up ends first, so that a late stroke cannot prolong it.
  tick(now);
  const bool again = last_ && *last_ == stroke && now - last_time_ <= kHoldWindow;
  if (again) {
    if (holding_) {
      interval_ = now - last_time_;
    } else {
      // The first stroke went out as a whole tap, so the modifiers must go down again for the
      // hold.
      pc::send_modifiers_down(sink_, stroke.modifiers);
      holding_ = true;
      // The gap just seen is the keyboard's delay before repeating, not its repeat rate; the next
      // repeat gives the first real interval.
      interval_ = KeyClock::duration{0};
    }
    pc::send_make(sink_, stroke.key);  // the typematic's make code
  } else {
    // Must come before last_ is overwritten: end_hold() takes the key to break from it.
    end_hold();
    pc::send_tap(sink_, stroke);
  }
  last_ = stroke;
  last_time_ = now;
}

void TapHold::tick(KeyClock::time_point now) {
  if (holding_ && now >= last_time_ + linger()) end_hold();
}

std::optional<KeyClock::time_point> TapHold::deadline() const {
  if (!holding_) return std::nullopt;
  return last_time_ + linger();
}

// holding_ is set only once last_ has a stroke, so last_ can be read here. The key goes up before
// its modifiers, the reverse of how they went down.
void TapHold::end_hold() {
  if (!holding_) return;
  holding_ = false;
  pc::send_break(sink_, last_->key);
  pc::send_modifiers_up(sink_, last_->modifiers);
}

PlainTerminalKeys::PlainTerminalKeys(pc::ScanCodeSink& sink)
    : sink_(sink), hold_(sink), tokenizer_([this](const EscapeToken& t) { token(t); }) {}

void PlainTerminalKeys::push(std::uint8_t byte, KeyClock::time_point now) {
  now_ = now;
  hold_.tick(now);
  tokenizer_.push(byte, now);
}

void PlainTerminalKeys::tick(KeyClock::time_point now) {
  now_ = now;
  tokenizer_.tick(now);
  hold_.tick(now);
}

// The earlier of the two deadlines counts, since tick() serves both the tokenizer and the hold.
std::optional<KeyClock::time_point> PlainTerminalKeys::deadline() const {
  const auto a = tokenizer_.deadline();
  const auto b = hold_.deadline();
  if (a && b) return std::min(*a, *b);
  return a ? a : b;
}

void PlainTerminalKeys::token(const EscapeToken& token) {
  switch (token.kind) {
    case EscapeToken::Kind::kCharacter: {
      if (token.character == 0x03 && !token.alt) {
        // The held key gets its break code before the stop is reported.
        hold_.end_hold();
        sink_.emergency_stop();
        return;
      }
      if (auto stroke = character_stroke(token.character, token.alt)) hold_.event(*stroke, now_);
      return;
    }
    case EscapeToken::Kind::kEscape:
      hold_.event(pc::KeyStroke{pc::PcKey{pc::scan::kEscape, false, std::uint8_t{27}}, {}}, now_);
      return;
    case EscapeToken::Kind::kCsi:
    case EscapeToken::Kind::kSs3: {
      if (token.kind == EscapeToken::Kind::kCsi && token.marker == 0 && token.count == 0 &&
          token.final_byte == 'O') {
        hold_.end_hold();  // focus out
        return;
      }
      if (token.kind == EscapeToken::Kind::kCsi && token.final_byte == 'Z' && token.marker == 0) {
        // ESC [ Z is the back tab, which terminals send for Shift+Tab, so Shift is supplied here.
        hold_.event(pc::KeyStroke{pc::PcKey{pc::scan::kTab, false, std::nullopt}, pc::Modifiers{true, false, false}}, now_);
        return;
      }
      if (auto key = sequence_key(token)) {
        // An SS3 sequence carries no parameters, hence no modifiers.
        const pc::Modifiers modifiers = token.kind == EscapeToken::Kind::kCsi
                                        ? modifiers_of_parameter(token.parameter(1, 0, 1))
                                        : pc::Modifiers{};
        hold_.event(pc::KeyStroke{*key, modifiers}, now_);
      }
      return;
    }
  }
}

}  // namespace xy::terminal
