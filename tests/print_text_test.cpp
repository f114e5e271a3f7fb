// Menu key T: the open file printed with the turned stroke font, one byte a
// character, at 8000 counts a step, Z ending it after the byte drawn.

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <variant>
#include <vector>

#include "console/program.h"
#include "console/script_keys.h"
#include "fakes/driver_rig.h"
#include "fakes/interpreter_rig.h"
#include "fakes/move_trace.h"
#include "fakes/program_rig.h"
#include "fakes/recording_port.h"
#include "input/key_script.h"

namespace xy {
namespace {

using testing::Move;
using testing::move_events;
using testing::RecordingPort;

// These name the third value of a move in the expected traces: whether the pen is down while it is
// made.
constexpr bool kUp = false;
constexpr bool kDown = true;

// A script that does not parse makes std::get throw, so a typing error in a test fails it instead
// of running with no keys. "<@2>Z" offers Z at the second key test.
std::vector<input::ScriptKey> script(const std::string& text) {
  return std::get<std::vector<input::ScriptKey>>(input::parse_key_script(text));
}

// The program after start-up (the plotter initialized, the pen up at
// (0, 0)), with `contents` as its open file and the port record cleared.
struct Printer : testing::StartedProgram<console::ScriptKeys> {

  // The file is opened only after the base class has started the program. An empty key script
  // means that no key ever comes.
  explicit Printer(const std::string& contents, const std::string& key_script = "")
      : StartedProgram(script(key_script)) {
    open_file(contents, "print_text");
  }
  // What printing `text` on a fresh turned driver makes from (0, 0): the
  // renderer's own output, checked move for move elsewhere.
  static std::vector<testing::PortEvent> turned_text(const std::string& text) {
    // The reference driver begins at (0, 0) with its own default character size, so the comparison
    // holds only for a printing that starts in the same state. Its events include the waits, so
    // the pace is compared along with the moves.
    testing::DriverRig turned({8000, 18000}, 1);
    turned.draw_text(text);
    return turned.port.events;
  }
};

TEST(PrintText, StartsWithACarriageReturnAndDrawsTheTurnedFont) {
  // The opening carriage return goes 24 steps in +X; 'A' turned in the cell
  // at (24, 0) is the worked example moved by (-76, -200).
  Printer printer("A");
  printer.program.print_text();
  // The turned font advances along +Y: the character starts at (24, 0) and leaves the pen up at
  // (24, 18), one cell of 18 steps further.
  EXPECT_EQ(printer.port.events,
            move_events(0, 0,
                        {{24, 0, kUp}, {21, 0, kUp}, {3, 6, kDown}, {21, 12, kDown},
                         {12, 3, kUp}, {12, 9, kDown}, {24, 18, kUp}}));
}

TEST(PrintText, WhatTheBytesOfTheFileBecome) {
  struct Case {
    const char* name;
    std::string contents;
    std::string drawn;  // what the turned font is given, opening CR included
  };
  // A line feed gets a carriage return put before it unless the file has one there already, so
  // "A\r\nB" stays as it is. The opening return does not count as that one: "\nA" becomes
  // "\r\r\nA". In the last case C1h becomes 41h, 'A', and 8Dh becomes 0Dh; 136 does not turn into
  // a backspace, and the "\n" expected for it stands for the blank cell that a line feed draws.
  const Case cases[] = {
      {"an empty file moves only the opening carriage return", "", "\r"},
      {"CR LF starts the next line with a blank cell", "AB\r\nC", "\rAB\r\nC"},
      {"FFh ends the printing", std::string("A\xFF" "B", 3), "\rA"},
      {"a byte 3 is skipped and leaves no gap", "A\x03" "B", "\rAB"},
      {"a line feed alone ends the line as CR LF does", "A\nB", "\rA\r\nB"},
      {"a line feed first in the file is an empty first line", "\nA", "\r\r\nA"},
      {"two line feeds leave an empty line", "A\n\nB", "\rA\r\n\r\nB"},
      {"a carriage return alone still ends the line", "A\rB", "\rA\rB"},
      {"LF CR: the line feed ends the line, the CR starts another", "A\n\rB", "\rA\r\n\rB"},
      {"a backspace overstrikes", "A\bB", "\rA\bB"},
      {"bit 7 is dropped; 136 is a blank cell", "\xC1\x8D\x88", "\rA\r\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Printer printer(c.contents);
    printer.program.print_text();
    EXPECT_EQ(printer.port.events, Printer::turned_text(c.drawn));
  }
}

// A file that is UTF-8 throughout, with letters beyond ASCII, prints each
// character through the font; any other file keeps the byte rule.
TEST(PrintText, Utf8TextPrintsEachCharacterThroughTheFont) {
  struct Case {
    const char* name;
    std::string contents;
    std::string drawn;
  };
  // The whole file decides the rule: one bad sequence sends all its bytes through the dropping of
  // bit 7, so E8h becomes 68h, 'h', and C4h becomes 44h, 'D'. Decoding has to come first for valid
  // text, since č is C4h 8Dh and its second byte would otherwise turn into a carriage return.
  // Literals are split after an escape such as \x1b because a following C would be read as a
  // further hex digit.
  const Case cases[] = {
      {"a Czech pangram as its transliteration", "Příliš žluťoučký kůň úpěl ďábelské ódy",
       "\rPrilis zlutoucky kun upel dabelske ody"},
      {"capitals and ß", "ČŘŽŮ ß", "\rCRZU ss"},
      {"typographic quotes and dashes", "„Ano“ – ‚ne‘ — …", "\r\"Ano\" - ,ne' - ..."},
      {"signs the font has", "20 °C ± 1", "\r20 \x1b" "C \x1c 1"},
      {"any other character is the box", "A中B", "\rA\x7f" "B"},
      {"a byte-order mark takes no room", "\xEF\xBB\xBFčA", "\rcA"},
      {"line ends as in any text", "č\nA\r\nB", "\rc\r\nA\r\nB"},
      {"8Dh inside č is no carriage return", "xčx", "\rxcx"},
      {"not UTF-8 (ISO 8859-2 \"č\"): bit 7 dropped", "x\xE8x", "\rxhx"},
      {"a character cut off at the end: the byte rule", "A\xC4", "\rAD"},
      {"an overlong form: the byte rule", "\xC1\x81", "\rA\x01"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Printer printer(c.contents);
    printer.program.print_text();
    EXPECT_EQ(printer.port.events, Printer::turned_text(c.drawn));
  }
}

TEST(PrintText, TheThirdCharacterOfCrLfTextLandsInTheSecondCellOfLineTwo) {
  Printer printer("AB\r\nC");
  printer.program.print_text();
  // The opening return and the one in the file go 24 steps each, which makes X 48. The line feed
  // fills the first cell of the line, so C is drawn from Y 18 and leaves the driver at 36.
  const auto& state = printer.program.driver.state();
  EXPECT_EQ(state.char_origin_x, 48) << "two line pitches in +X";
  EXPECT_EQ(state.char_origin_y, 18) << "one cell along +Y";
  EXPECT_EQ(state.drv_x, 48);
  EXPECT_EQ(state.drv_y, 36);
  EXPECT_EQ(state.pen_bits, 0);
}

TEST(PrintText, ZEndsThePrintingAfterTheByteDrawn) {
  struct Case {
    const char* name;
    std::string keys;
    std::string drawn;
  };
  // The keys are tested once after each byte drawn, so Z at the second test still leaves A and B
  // on the paper.
  const Case cases[] = {
      {"Z at the second key test", "<@2>Z", "\rAB"},
      {"z as well", "<@1>z", "\rA"},
      {"any other key is taken and ignored", "<@1>X", "\rABC"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Printer printer("ABC", c.keys);
    printer.program.print_text();
    EXPECT_EQ(printer.port.events, Printer::turned_text(c.drawn));
    // Without this check the case of the ignored key would also pass if the printing never looked
    // at the keys.
    EXPECT_EQ(printer.keys.keys_left(), 0u) << "the key was taken";
  }
}

TEST(PrintText, RestoresTheSpeedTheLampAndTheUprightFont) {
  Printer printer("AB");
  // A delay other than the 8000 of the printing shows that the earlier value is put back, not a
  // fixed one.
  printer.program.driver.set_step_delay(9650);  // as VS10 left it
  printer.screen.set_background(screen::kBlue);
  printer.program.screen.put_text_at(10, 21, "Neznamy prikaz: XX;");
  printer.program.print_text();
  EXPECT_EQ(printer.program.driver.settings().step_delay, 9650);
  EXPECT_EQ(printer.program.driver.settings().text_mode, 0);
  EXPECT_EQ(printer.screen.at(15, 12).attribute >> 4, screen::kCyan) << "AUTO lit again";
  // Columns count from 1 in put_text_at and from 0 in the row's text, so column 10 is index 9. The
  // 32 blanks cover the whole 19 characters of the message.
  EXPECT_EQ(printer.screen.row_text(21).substr(9, 32), std::string(32, ' '));
  EXPECT_EQ(printer.screen.background(), screen::kBlue);
  // The delay was 9650 before the call, so waits of 8000 show that the printing sets its own pace
  // and does not take over the one it finds.
  for (const auto& event : printer.port.events) {
    if (event.kind == testing::PortEvent::kWait) {
      EXPECT_EQ(event.value, 8000) << "no dot in AB: every wait is a step's";
    }
  }
}

TEST(PrintText, TheAutoLampIsOutWhilePrinting) {
  testing::StartedProgram<testing::QueuedKeys> started;
  std::vector<int> lamp_backgrounds;
  std::vector<std::uint16_t> text_modes;
  // The hook runs inside a key test, the one moment at which the test can see the state in the
  // middle of a printing; after the return both values are restored.
  started.keys.on_waiting_test = [&] {
    lamp_backgrounds.push_back(started.screen.at(15, 12).attribute >> 4);
    text_modes.push_back(started.program.driver.settings().text_mode);
  };
  started.program.print_text();  // no file: one key test, after the end is read
  EXPECT_EQ(lamp_backgrounds, std::vector<int>{screen::kBlue});
  EXPECT_EQ(text_modes, std::vector<std::uint16_t>{1});
  EXPECT_EQ(started.screen.at(15, 12).attribute >> 4, screen::kCyan);
}

TEST(PrintText, UsesTheCharacterSizeOfTheLastSi) {
  Printer printer("");
  printer.program.driver.drv_set_char_matrix(5, 0, 0, 6);  // SI0.3,0.4
  printer.program.print_text();
  // The empty file leaves only the opening carriage return, so X is exactly one line pitch: 8 x 6
  // = 48, against 24 at the default size.
  EXPECT_EQ(printer.program.driver.state().drv_x, 48) << "one line of 8 x 6 steps";
}

TEST(PrintText, LeavesThePlotPositionAndPenState) {
  Printer printer("AB");
  printer.program.interpreter.state.plot_x = 10.0f;
  printer.program.interpreter.state.pen_state = 'D';
  // Taken before the printing for the comparison at the end. It holds the characters of the row
  // only, so a change of colour would not show here.
  const std::string row12 = printer.screen.row_text(12);
  printer.program.print_text();
  EXPECT_EQ(printer.program.interpreter.state.plot_x, 10.0f);
  EXPECT_EQ(printer.program.interpreter.state.pen_state, 'D');
  EXPECT_EQ(printer.screen.row_text(12), row12);
}

TEST(PrintText, WithNoFileOpenOnlyTheCarriageReturnMoves) {
  // Printer always opens a file, so the bare program is started here. The result must equal that
  // of an empty file.
  testing::StartedProgram<console::ScriptKeys> started(script(""));
  started.program.print_text();
  EXPECT_EQ(started.port.events, Printer::turned_text("\r"));
  EXPECT_EQ(started.screen.at(15, 12).attribute >> 4, screen::kCyan);
}

TEST(PrintText, ALaterLabelIsUprightAgain) {
  Printer printer("A");
  printer.program.print_text();
  auto& driver = printer.program.driver;
  // An upright 'A' advances 18 steps in X, from 100 to 118, and leaves Y at 200. Had the turned
  // font stayed on, Y would have grown instead.
  driver.drv_set_position(100, 200);
  printer.port.events.clear();
  driver.drv_draw_char('A');
  EXPECT_EQ(driver.state().drv_x, 118);
  EXPECT_EQ(driver.state().drv_y, 200);
}

}  // namespace
}  // namespace xy
