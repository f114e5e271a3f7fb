#pragma once
// Text beyond ASCII for the stroke font. The font has glyphs for ASCII 32
// to 126, a few signs at 16 to 31 and the box at 127; a character of
// Unicode is drawn as the codes that stand for it there: a letter with a
// diacritic as its base letter (č as c, ß as ss), typographic quotes and
// dashes as their ASCII forms, the degree, plus-minus and arrows as the
// font's own signs, and anything else as the box. Nothing beyond ASCII
// ever becomes a control code (a carriage return, a backspace).
//
// UTF-8 arrives a byte at a time (a text file, a label); Utf8Decoder
// gathers the bytes of one character, and Utf8Check tells whether a whole
// text is UTF-8 with something beyond ASCII in it.

#include <array>
#include <cstddef>
#include <cstdint>

namespace xy::driver {

inline constexpr std::uint8_t kBoxCode = 127;

// The font codes of one character: up to three (½ is "1/2"), none for a
// character that takes no room (a byte-order mark, a combining accent).
struct FontCodes {
  std::array<std::uint8_t, 3> codes{};
  std::size_t count = 0;
};

// The font's codes for `character`, a code point of 128 or more. ASCII is
// the font's own and is not asked for.
FontCodes font_codes_of(char32_t character);

enum class Utf8Step {
  kPartial,    // more bytes of the character to come
  kCharacter,  // a character is whole
  kMalformed,  // the bytes so far are no character (overlong, a surrogate, cut short)
};

// Gathers the bytes of UTF-8 characters.
class Utf8Decoder {
 public:
  // Takes the next byte; at kCharacter `character` holds the character.
  // After kMalformed the decoder starts afresh with the next byte (the byte
  // that broke a sequence is dropped with it).
  Utf8Step push(std::uint8_t byte, char32_t& character);
  // True while a character is begun and not yet whole.
  bool partial() const { return missing_ > 0; }

 private:
  char32_t partial_ = 0;
  int missing_ = 0;     // continuation bytes still to come
  char32_t least_ = 0;  // the smallest code point of this length (no overlong forms)
};

// Tells whether a text, given a byte at a time, is well-formed UTF-8
// holding at least one character beyond ASCII.
class Utf8Check {
 public:
  void push(std::uint8_t byte);
  // After the text's last byte.
  bool utf8_beyond_ascii() const { return valid_ && !decoder_.partial() && beyond_ascii_; }

 private:
  Utf8Decoder decoder_;
  bool valid_ = true, beyond_ascii_ = false;
};

}  // namespace xy::driver
