// Menu key T: the open file drawn on the plotter as plain text, one byte per
// character, with the stroke font turned so that lines run along +Y and each
// new line lies further along +X. It starts with a carriage return, so the
// first line begins one line pitch beyond the pen at Y = 0. The keyboard is
// tested after every byte read: Z ends the printing after the byte drawn.
// The space pauses it between two glyph strokes (hpgl/checkpoint.h); keys still
// waiting at the end are dropped.
// The driver moves on with the text; the interpreter's position does not.
//
// Line ends: the font starts a new line at a carriage return and draws a
// line feed as a blank cell. A Linux text file ends its lines with a line
// feed alone, which would print the whole file as one line running into the
// Y end stop; so a line feed that does not follow a carriage return is drawn
// as a carriage return and a line feed, and every line end, LF or CR LF,
// prints the same. Labels are not touched: this is text printing's own rule.
//
// A file that is UTF-8 throughout, with letters beyond ASCII (judged on the
// whole file before the first byte is drawn), is printed a character at a
// time: each one beyond ASCII as the font's codes for it (driver/
// unicode_text.h: č as c, „ as "), never as a control code. Any other file
// keeps the font's byte rule, bit 7 dropped.

#include "console/program.h"
#include "driver/unicode_text.h"
#include "hpgl/checkpoint.h"

namespace xy::console {
namespace {

constexpr std::uint16_t kTextStepDelay = 8000;  // timer periods per step while text is printed
constexpr char kCarriageReturn = 13;
constexpr char kLineFeed = 10;

// Whether the whole file is UTF-8 with something beyond ASCII; the file is
// read to its end (or to a byte no UTF-8 holds) and rewound.
bool utf8_beyond_ascii(system::InputFile& file) {
  file.rewind();
  driver::Utf8Check check;
  for (int byte; (byte = file.next_byte()) >= 0 && byte != 0xFF;) check.push(static_cast<std::uint8_t>(byte));
  file.rewind();
  return check.utf8_beyond_ascii();
}

}  // namespace

void Program::print_text() {
  driver.set_text_mode(1);
  screen.set_auto_lamp(false);
  const bool utf8 = utf8_beyond_ascii(plot_file);
  driver::Utf8Decoder decoder;
  const hpgl::HeldStepDelay text_speed(motion, kTextStepDelay);
  interpreter.draw_label_char(kCarriageReturn);

  {
    const hpgl::WatchedAction watched(checkpoint, hpgl::RunNotes::kNone);
    bool done = false;
    char previous = 0;  // the byte read before, none at the start of the file
    try {
      while (!done) {
        // The end of the file, a read error and a data byte FFh all end it.
        const auto byte = static_cast<unsigned char>(plot_file.next_byte());
        done = byte == 0xFF;
        if (!done && utf8 && (byte >= 0x80 || decoder.partial())) {
          char32_t character;
          if (decoder.push(byte, character) == driver::Utf8Step::kCharacter && character >= 0x80) {
            const driver::FontCodes codes = driver::font_codes_of(character);
            for (std::size_t i = 0; i < codes.count; ++i)
              interpreter.draw_label_char(static_cast<char>(codes.codes[i]));
            previous = 0;
          }
        } else if (!done) {
          const auto character = static_cast<char>(byte);
          if (character == kLineFeed && previous != kCarriageReturn)
            interpreter.draw_label_char(kCarriageReturn);
          interpreter.draw_label_char(character);
          previous = character;
        }
        // The cancel test: Z ends the printing, the space pauses it.
        if (checkpoint.between_commands()) done = true;
      }
    } catch (const hpgl::StoppedAtPause&) {
      // Z at a pause: the printing ends there, the pen up.
    }
  }
  while (keys_.take_waiting_key()) {
  }

  screen.set_auto_lamp(true);
  status_rows.clear_report();
  driver.set_text_mode(0);
}

}  // namespace xy::console
