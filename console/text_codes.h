#pragma once
// What text printing (menu key T) draws for the bytes of its file: the
// stroke font's codes, byte after byte. Text printing and its dry run (the
// progress display's plan of the waits) both turn bytes into codes here,
// so that the plan draws what the printing draws.
//
// Line ends: the font starts a new line at a carriage return and draws a
// line feed as a blank cell. A Linux text file ends its lines with a line
// feed alone, which would print the whole file as one line running into
// the Y end stop; so a line feed that does not follow a carriage return is
// drawn as a carriage return and a line feed, and every line end, LF or
// CR LF, prints the same. Labels are not touched: this is text printing's
// own rule.
//
// A file that is UTF-8 throughout, with letters beyond ASCII (judged on
// the whole file before the first byte is drawn), is printed a character
// at a time: each one beyond ASCII as the font's codes for it
// (driver/unicode_text.h: č as c, „ as "), never as a control code. Any
// other file keeps the font's byte rule, bit 7 dropped.

#include <cstddef>
#include <cstdint>

#include "driver/unicode_text.h"
#include "system/input_file.h"

namespace xy::console {

// Whether the printing reads its file as UTF-8 or byte by byte.
enum class TextEncoding { kUtf8, kBytes };

// The encoding of the whole file: UTF-8 when it is UTF-8 with something
// beyond ASCII. The file is read to its end (or to a byte no UTF-8 holds)
// and rewound.
TextEncoding text_encoding_of(system::InputFile& file);

class TextCodes {
 public:
  explicit TextCodes(TextEncoding encoding) : encoding_(encoding) {}

  // The codes `byte` (not the end of the file) gives, each handed to
  // draw(char) in order: none for the leading bytes of a UTF-8 character.
  template <class Draw>
  void take(std::uint8_t byte, Draw&& draw) {
    if (encoding_ == TextEncoding::kUtf8 && (byte >= 0x80 || decoder_.partial())) {
      char32_t character;
      if (decoder_.push(byte, character) == driver::Utf8Step::kCharacter && character >= 0x80) {
        const driver::FontCodes codes = driver::font_codes_of(character);
        for (std::size_t i = 0; i < codes.count; ++i) draw(static_cast<char>(codes.codes[i]));
        previous_ = 0;
      }
      return;
    }
    const auto character = static_cast<char>(byte);
    if (character == kLineFeed && previous_ != kCarriageReturn) draw(kCarriageReturn);
    draw(character);
    previous_ = character;
  }

  static constexpr char kCarriageReturn = 13;
  static constexpr char kLineFeed = 10;

 private:
  TextEncoding encoding_;
  driver::Utf8Decoder decoder_;
  char previous_ = 0;  // the byte read before, none at the start of the file
};

}  // namespace xy::console
