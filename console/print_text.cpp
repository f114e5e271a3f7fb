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

#include "console/program.h"
#include "hpgl/checkpoint.h"

namespace xy::console {
namespace {

constexpr std::uint16_t kTextStepDelay = 8000;  // timer periods per step while text is printed
constexpr char kCarriageReturn = 13;
constexpr char kLineFeed = 10;

}  // namespace

void Program::print_text() {
  driver.set_text_mode(1);
  screen.set_auto_lamp(false);
  plot_file.rewind();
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
        if (!done) {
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
