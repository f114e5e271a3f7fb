#pragma once
// Cuts a terminal's keyboard bytes into tokens: a typed character (UTF-8
// decoded; after an ESC it is an Alt character), a lone Esc, a CSI sequence
// with its parameters and sub-parameters, an SS3 sequence. "ESC [" and
// "ESC O" always start a sequence; an ESC that nothing follows within
// kEscapeTimeout is the Esc key. A sequence left unfinished for
// kSequenceTimeout is dropped, so that a cut-off sequence cannot swallow
// the keys after it. Pushed bytes and time; it reads nothing itself.

#include <array>
#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>

#include "terminal/key_source.h"

namespace xy::terminal {

struct EscapeToken {
  enum class Kind { kCharacter, kEscape, kCsi, kSs3 };
  static constexpr int kMaxParameters = 8;
  static constexpr int kMaxSubParameters = 4;

  Kind kind = Kind::kCharacter;
  char32_t character = 0;  // kCharacter
  bool alt = false;        // kCharacter: came after an ESC
  char final_byte = 0;     // kCsi, kSs3
  char marker = 0;         // kCsi: '?', '<', '=', '>' before the parameters, '[' for ESC [ [ x
  int count = 0;           // kCsi: parameters given
  // -1 where a value was left out.
  std::array<std::array<int, kMaxSubParameters>, kMaxParameters> parameters{};

  // Parameter `index`, sub-parameter `sub`, or `fallback` where none was given.
  int parameter(int index, int sub = 0, int fallback = -1) const {
    if (index >= count || index >= kMaxParameters) return fallback;
    const int value = parameters[static_cast<std::size_t>(index)][static_cast<std::size_t>(sub)];
    return value < 0 ? fallback : value;
  }
};

class EscapeTokenizer {
 public:
  static constexpr auto kEscapeTimeout = std::chrono::milliseconds(100);
  static constexpr auto kSequenceTimeout = std::chrono::milliseconds(1000);

  explicit EscapeTokenizer(std::function<void(const EscapeToken&)> emit) : emit_(std::move(emit)) {}

  void push(std::uint8_t byte, KeyClock::time_point now);
  void tick(KeyClock::time_point now);
  std::optional<KeyClock::time_point> deadline() const;

 private:
  enum class State { kGround, kEscape, kCsi, kCsiBracket, kSs3, kUtf8 };

  void start_csi();
  void emit_character(char32_t character, bool alt);
  void emit_escape();
  void ground(std::uint8_t byte, KeyClock::time_point now);

  std::function<void(const EscapeToken&)> emit_;
  State state_ = State::kGround;
  KeyClock::time_point started_{};
  EscapeToken token_;
  int sub_ = 0;
  bool digits_seen_ = false;
  char32_t utf8_value_ = 0;
  int utf8_left_ = 0;
  bool utf8_alt_ = false;
};

}  // namespace xy::terminal
