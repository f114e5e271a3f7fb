// Menu key T: the open file drawn on the plotter as plain text, one byte per
// character, with the stroke font turned so that lines run along +Y and each
// new line lies further along +X. It starts with a carriage return, so the
// first line begins one line pitch beyond the pen at Y = 0. The keyboard is
// tested after every byte read: Z ends the printing after the byte drawn.
// The space pauses it between two glyph strokes (hpgl/checkpoint.h); keys still
// waiting at the end are dropped.
// The driver moves on with the text; the interpreter's position does not.
// What each byte draws is text_codes.h's rule. The progress observer, when
// there is one, is told of the printing as of a drawing run: it counts the
// waits of the printing against those of a dry run of it (or the bytes).

#include "console/drawing_progress.h"
#include "console/program.h"
#include "console/text_codes.h"
#include "hpgl/checkpoint.h"
#include "hpgl/rehearsal.h"

namespace xy::console {
namespace {

constexpr std::uint16_t kTextStepDelay = 8000;  // timer periods per step while text is printed

// The file from where it stands to its end: each byte's codes to `draw`,
// then `after_byte()`, the cancel test (true ends the printing), which
// comes after the read that found the end too. The end of the file, a read
// error and a data byte FFh all end it.
template <class Draw, class AfterByte>
void print_bytes(system::InputFile& file, TextEncoding encoding, Draw&& draw, AfterByte&& after_byte) {
  TextCodes codes(encoding);
  for (;;) {
    const auto byte = static_cast<unsigned char>(file.next_byte());
    const bool end = byte == 0xFF;
    if (!end) codes.take(byte, draw);
    if (after_byte() || end) return;
  }
}

}  // namespace

std::uint64_t planned_text_wait_periods(Program& program) {
  const TextEncoding encoding = text_encoding_of(program.plot_file);
  hpgl::Rehearsal rehearsal(program.driver, program.interpreter);
  // A copy of the program's interpreter: the same label terminator, which
  // is never drawn.
  auto& labels = dynamic_cast<hpgl::xy4140::Interpreter&>(*rehearsal.dialect);
  labels.draw_label_char(TextCodes::kCarriageReturn);
  print_bytes(program.plot_file, encoding, [&](char code) { labels.draw_label_char(code); },
              [] { return false; });
  program.plot_file.rewind();
  return rehearsal.driver.counters.wait_periods;
}

void Program::print_text() {
  driver.set_text_mode(1);
  screen.set_auto_lamp(false);
  const TextEncoding encoding = text_encoding_of(plot_file);
  const hpgl::HeldStepDelay text_speed(motion, kTextStepDelay);
  if (text_observer) text_observer->run_started();
  interpreter.draw_label_char(TextCodes::kCarriageReturn);

  {
    const hpgl::WatchedAction watched(checkpoint, hpgl::RunNotes::kNone, text_observer);
    try {
      print_bytes(
          plot_file, encoding, [&](char code) { interpreter.draw_label_char(code); },
          [&] {
            if (text_observer) text_observer->command_done();
            // The cancel test: Z ends the printing, the space pauses it.
            return checkpoint.between_commands();
          });
    } catch (const hpgl::StoppedAtPause&) {
      // Z at a pause: the printing ends there, the pen up.
    }
  }
  if (text_observer) text_observer->run_ended();
  while (keys_.take_waiting_key()) {
  }

  screen.set_auto_lamp(true);
  status_rows.clear_report();
  driver.set_text_mode(0);
}

}  // namespace xy::console
