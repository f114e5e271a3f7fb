/*
 * Decodes terminal input one byte at a time with a state machine and hands out EscapeTokens. A
 * pushed byte first lets tick() settle a wait that has run out, then goes to the current state;
 * one that cannot continue a started sequence ends it and is read afresh by ground(). Tokens leave
 * through emit_ from inside push() or tick(), so the owner's callback runs before those return.
 * Every state but kGround has a deadline counted from started_, and the owner must call tick()
 * when it comes.
 */
#include "terminal/escape_tokenizer.h"

namespace xy::terminal {

void EscapeTokenizer::emit_character(char32_t character, bool alt) {
  EscapeToken token;
  token.kind = EscapeToken::Kind::kCharacter;
  token.character = character;
  token.alt = alt;
  emit_(token);
}

void EscapeTokenizer::emit_escape() {
  EscapeToken token;
  token.kind = EscapeToken::Kind::kEscape;
  emit_(token);
}

// The parameters are filled with -1, not left at the 0 of a fresh token, so that a 0 given in the
// sequence differs from a value left out.
void EscapeTokenizer::start_csi() {
  token_ = EscapeToken{};
  token_.kind = EscapeToken::Kind::kCsi;
  for (auto& parameter : token_.parameters) parameter.fill(-1);
  sub_ = 0;
  digits_seen_ = false;
}

void EscapeTokenizer::ground(std::uint8_t byte, KeyClock::time_point now) {
  if (byte == 0x1B) {
    state_ = State::kEscape;
    started_ = now;
    return;
  }
  // Control bytes come out as characters too: Ctrl+C is the character 03h, which the key sources
  // test for.
  if (byte < 0x80) {
    emit_character(byte, false);
    return;
  }
  // UTF-8 lead bytes; a stray continuation or invalid byte is dropped.
  int more = 0;
  // C0h, C1h and F5h to FFh start no valid UTF-8, so they leave `more` at 0. The mask keeps the
  // lead byte's payload bits.
  if (byte >= 0xC2 && byte <= 0xDF) more = 1, utf8_value_ = byte & 0x1F;
  else if (byte >= 0xE0 && byte <= 0xEF) more = 2, utf8_value_ = byte & 0x0F;
  else if (byte >= 0xF0 && byte <= 0xF4) more = 3, utf8_value_ = byte & 0x07;
  if (more == 0) return;
  utf8_left_ = more;
  utf8_alt_ = false;
  state_ = State::kUtf8;
  started_ = now;
}

void EscapeTokenizer::push(std::uint8_t byte, KeyClock::time_point now) {
  tick(now);  // an ESC whose time is up is the Esc key, whatever comes now
  switch (state_) {
    case State::kGround:
      ground(byte, now);
      return;

    case State::kEscape:
      if (byte == '[') {
        start_csi();
        // started_ stays the time of the ESC, so the whole sequence has kSequenceTimeout from its
        // first byte on, not from its latest.
        state_ = State::kCsi;
      } else if (byte == 'O') {
        state_ = State::kSs3;
      } else if (byte == 0x1B) {
        emit_escape();  // ESC ESC: the first is the Esc key
        // The second ESC gets a full wait of its own; it may yet begin a sequence.
        started_ = now;
      } else if (byte < 0x80) {
        state_ = State::kGround;
        emit_character(byte, true);
      } else {
        // The state is set before ground() runs, because a UTF-8 lead byte makes ground() move it
        // on to kUtf8.
        state_ = State::kGround;
        emit_escape();
        ground(byte, now);
      }
      return;

    case State::kCsi:
      if (byte >= '0' && byte <= '9') {
        // The first digit, ';' or ':' opens parameter 1. In "1;5A" the ';' raises the count to 2
        // and the 5 lands in parameters[1][0]; in ";5A" the first parameter is counted but stays
        // -1.
        if (token_.count == 0) token_.count = 1;
        auto& value = token_.parameters[static_cast<std::size_t>(token_.count - 1)]
                                       [static_cast<std::size_t>(sub_)];
        if (value < 0) value = 0;
        // The limit keeps the value within an int: the largest it can reach is 99999999 * 10 + 9 =
        // 999999999, and further digits are ignored.
        if (value < 100000000) value = value * 10 + (byte - '0');
        digits_seen_ = true;
      } else if (byte == ';') {
        if (token_.count == 0) token_.count = 1;
        if (token_.count < EscapeToken::kMaxParameters) ++token_.count;
        sub_ = 0;
      } else if (byte == ':') {
        if (token_.count == 0) token_.count = 1;
        if (sub_ + 1 < EscapeToken::kMaxSubParameters) ++sub_;
      } else if (byte >= '<' && byte <= '?') {
        if (token_.count == 0 && !digits_seen_ && token_.marker == 0)
          token_.marker = static_cast<char>(byte);
      } else if (byte == '[' && token_.count == 0 && token_.marker == 0) {
        state_ = State::kCsiBracket;  // the Linux console's ESC [ [ A for F1
      } else if (byte >= 0x20 && byte <= 0x2F) {
        // intermediate bytes: kept out of the parameters
      } else if (byte >= 0x40 && byte <= 0x7E) {
        token_.final_byte = static_cast<char>(byte);
        state_ = State::kGround;
        emit_(token_);
      } else {
        // A control byte or ESC cuts the sequence off; the byte counts anew.
        state_ = State::kGround;
        ground(byte, now);
      }
      return;

    case State::kCsiBracket:
      state_ = State::kGround;
      if (byte >= 0x40 && byte <= 0x7E) {
        token_.marker = '[';
        token_.final_byte = static_cast<char>(byte);
        emit_(token_);
      } else {
        ground(byte, now);
      }
      return;

    case State::kSs3:
      state_ = State::kGround;
      if (byte >= 0x40 && byte <= 0x7E) {
        EscapeToken token;
        token.kind = EscapeToken::Kind::kSs3;
        token.final_byte = static_cast<char>(byte);
        emit_(token);
      } else {
        ground(byte, now);
      }
      return;

    case State::kUtf8:
      // A character cut short is dropped, and the byte that cut it counts anew.
      if ((byte & 0xC0) != 0x80) {
        state_ = State::kGround;
        ground(byte, now);
        return;
      }
      // Each continuation byte adds six bits: C4h 8Dh gives 4, then (4 << 6) | 0Dh = 10Dh.
      utf8_value_ = (utf8_value_ << 6) | (byte & 0x3F);
      if (--utf8_left_ == 0) {
        state_ = State::kGround;
        emit_character(utf8_value_, utf8_alt_);
      }
      return;
  }
}

void EscapeTokenizer::tick(KeyClock::time_point now) {
  const auto due = deadline();
  if (!due || now < *due) return;
  // Only a lone ESC yields a token on timeout; other unfinished input is dropped.
  if (state_ == State::kEscape) emit_escape();
  state_ = State::kGround;
}

std::optional<KeyClock::time_point> EscapeTokenizer::deadline() const {
  switch (state_) {
    case State::kGround: return std::nullopt;
    case State::kEscape: return started_ + kEscapeTimeout;
    default: return started_ + kSequenceTimeout;
  }
}

}  // namespace xy::terminal
