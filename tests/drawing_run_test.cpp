// The drawing run: the cancel key, the report row, long texts, and the run
// end to end through the command line.

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>

#include "driver/port.h"
#include "fakes/files.h"
#include "fakes/rig.h"

namespace xy {
namespace {

// A pulse leaves four trace lines: the byte, one wait, the byte with the strobe bit added, and the
// byte again. For a byte 0x02 and a delay of 4000 they begin "out 02", "wait 4000". `byte` carries
// the direction and pen bits and must come without the strobe bit, or the first and last lines
// would show it too.
void append_pulse(std::vector<std::string>& trace, int byte, int delay) {
  char text[16];
  std::snprintf(text, sizeof text, "out %02x", byte);
  trace.emplace_back(text);
  trace.push_back("wait " + std::to_string(delay));
  std::snprintf(text, sizeof text, "out %02x", byte | driver::kStrobeBit);
  trace.emplace_back(text);
  std::snprintf(text, sizeof text, "out %02x", byte);
  trace.emplace_back(text);
}

// Four plot units make one motor step, so a run stopped after PA8,0 leaves drv_x at 2, and one
// that goes on through PA12,0 leaves it at 3. The final K has to get through to the menu and end
// its loop; if the run swallowed it, the script would run out and KeysExhausted would be thrown.
TEST(DrawingRun, ZCancelsAfterTheCommandUnderWay) {
  const struct {
    const char* script;
    std::uint64_t commands;
    std::uint16_t drv_x;
  } cases[] = {
      {"S<@2>ZK", 2, 2},  // after PD;PA8,0;
      {"S<@2>zK", 2, 2},
      {"S<@2>XK", 4, 3},  // any other key is taken and ignored
      {"S<@9>ZK", 4, 3},  // waiting after the end: taken, no effect
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.script);
    testing::Rig rig(c.script);
    rig.open_drawing("PD;PA8,0;PA12,0;PU;");
    try {
      rig.program->menu_loop();
    } catch (const pc::KeysExhausted&) {
      ADD_FAILURE() << "the K after the run must reach the menu";
    }
    EXPECT_EQ(rig.program->report.counters.commands, c.commands);
    EXPECT_EQ(rig.program->driver.state().drv_x, c.drv_x);
    EXPECT_EQ(testing::colours_at(rig.screen, 15, 12), "3/15");
  }
}

// The last trace line is the pen delay of PD. A single pulse of PA40,40 would have put step waits
// and strobes after it.
TEST(DrawingRun, CancelLeavesThePenDown) {
  testing::Rig rig("S<@1>ZK");
  rig.open_drawing("PD;PA40,40;");
  rig.program->menu_loop();
  EXPECT_EQ(rig.state().pen_state, 'D');
  EXPECT_EQ(rig.port.trace().back(), "wait 18000") << "nothing sent after the cancel";
}

TEST(DrawingRun, ReportRowAndItsClearing) {
  testing::Rig rig;
  const std::string long_text = "XY" + std::string(120, 'a') + ";";
  rig.open_drawing(long_text);
  // The command is read and dispatched by hand because the end of a run would clear part of the
  // row under test.
  rig.state().cmd_buf[0] = '\0';
  ASSERT_EQ(rig.interpreter().read_command(), 0);
  rig.interpreter().dispatch_command();
  // "Neznamy prikaz: " at 10, the first 100 characters from 26, wrapping
  // into row 22 after column 80.
  EXPECT_EQ(testing::cells_at(rig.screen, 10, 21, 18), "Neznamy prikaz: XY");
  // XY takes columns 26 and 27, which leaves 53 cells up to column 80. Of the 100 characters
  // shown, 98 are an 'a', so 45 go on into row 22 and the cell after them stays blank.
  EXPECT_EQ(testing::cells_at(rig.screen, 28, 21, 53), std::string(53, 'a'));
  EXPECT_EQ(testing::cells_at(rig.screen, 1, 22, 46), std::string(45, 'a') + " ");
  EXPECT_EQ(rig.program->report.counters.unknown, 1u);

  // The end of a run clears columns 10 to 41 only.
  rig.draw("");
  EXPECT_EQ(testing::cells_at(rig.screen, 10, 21, 32), std::string(32, ' '));
  EXPECT_EQ(testing::cells_at(rig.screen, 42, 21, 39), std::string(39, 'a'));
}

TEST(DrawingRun, ReportOfLineFeedsNeverScrollsTheScreen) {
  testing::Rig rig;
  rig.program->screen.put_text_at(1, 1, "TOP");
  // A line feed is stored only as the byte after an 'L'.
  std::string text = "X";
  // Eight line feeds from row 21 would lead to row 29, beyond the last row, 25. The whole text is
  // 1 + 16 + 80 = 97 characters, so the report's limit of 100 does not cut it.
  for (int i = 0; i < 8; ++i) text += "L\n";
  text += std::string(80, 'b') + ";";
  rig.open_drawing(text);
  rig.state().cmd_buf[0] = '\0';
  ASSERT_EQ(rig.interpreter().read_command(), 0);
  rig.interpreter().dispatch_command();
  EXPECT_EQ(testing::cells_at(rig.screen, 1, 1, 3), "TOP") << "nothing scrolled";
  EXPECT_EQ(testing::cells_at(rig.screen, 10, 21, 16), "Neznamy prikaz: ");
  EXPECT_EQ(rig.screen.at(80, 25).character, 'b') << "the report stops at the last cell";
}

// The PD text is 6007 characters long. It counts as one unknown command however long it is, and
// reading resumes after its semicolon, so PA8,0 still makes its 2 steps.
TEST(DrawingRun, TextBeyondTheBoundIsReportedAndSkipped) {
  testing::Rig rig;
  std::string drawing = "PD";
  for (int i = 0; i < 1000; ++i) drawing += "40,40,";
  drawing += "40,40;PA8,0;";
  rig.draw(drawing);
  EXPECT_EQ(rig.program->report.counters.unknown, 1u);
  EXPECT_EQ(rig.state().pen_state, 'U') << "the long PD is not executed";
  EXPECT_EQ(rig.program->driver.state().drv_x, 2) << "the run goes on";
}

TEST(DrawingRun, LongTextWithinTheBoundIsDrawnWhole) {
  testing::Rig rig;
  std::string drawing = "PD";
  // The 301 points lie one step apart, from 4 to 1204, in a text of 1833 characters. Losing its
  // tail would leave drv_x below 301.
  for (int i = 1; i <= 300; ++i) drawing += std::to_string(i * 4) + ",0,";
  drawing += "1204,0;";
  rig.draw(drawing);
  EXPECT_EQ(rig.program->report.counters.unknown, 0u);
  EXPECT_EQ(rig.program->driver.state().drv_x, 301);
}

// The arguments pass through the shell, so a caller must quote an empty key script or one with
// angle brackets.
std::string run(const std::string& arguments) {
  return std::string(XY4140_BINARY) + " " + arguments + " >/dev/null 2>&1";
}

TEST(ProgramRun, BatchTraceIsStartUpPlusOneRun) {
  testing::TempFile drawing("PA8,4;PD;PA0,0;");
  testing::TempFile trace_file("", ".log");
  ASSERT_EQ(std::system(run("--batch --pace none --trace " + trace_file.path() + " " + drawing.path()).c_str()), 0);

  std::vector<std::string> expected = {"out 00", "wait 18000"};
  // Start-up makes 1900 pulses down in Y between two pen waits, and the trace must hold them all:
  // the comparison at the end covers every line and its order. The waits are traced even at pace
  // none.
  for (int i = 0; i < 1900; ++i) append_pulse(expected, driver::kYDown, 4000);
  expected.insert(expected.end(), {"out 00", "wait 18000"});
  // PA8,4: to (2, 1) pen up; PD; back to (0, 0) drawn.
  append_pulse(expected, driver::kXUp, 4000);
  append_pulse(expected, driver::kYUp, 4000);
  append_pulse(expected, driver::kXUp, 4000);
  // PD sends its byte and waits the pen delay without a strobe; the pulses after it carry the pen
  // bit along with their direction.
  expected.insert(expected.end(), {"out 04", "wait 18000"});
  append_pulse(expected, driver::kPenBit | driver::kXDown, 4000);
  append_pulse(expected, driver::kPenBit | driver::kYDown, 4000);
  append_pulse(expected, driver::kPenBit | driver::kXDown, 4000);
  // The end of the batch run lifts the pen the drawing left down: the last
  // byte with the pen bit cleared, and the pen delay.
  expected.insert(expected.end(), {"out 02", "wait 18000"});
  EXPECT_EQ(testing::read_lines(trace_file.path()), expected);
}

// The six commands include the three unknown ones, but not the last PU, which has no semicolon. X
// 4, Y 2 is the way to (2, 1) and back; the start-up pulses are left out. The program is called
// directly here because run() throws its output away.
TEST(ProgramRun, BatchSummary) {
  testing::TempFile drawing("IN;PA8,4;PD;PA0,0;SC1;IN;PU");
  testing::TempFile summary("", ".txt");
  ASSERT_EQ(std::system((std::string(XY4140_BINARY) + " --batch --pace none " + drawing.path() + " >" +
                         summary.path()).c_str()),
            0);
  auto lines = testing::read_lines(summary.path());
  ASSERT_GE(lines.size(), 5u);
  lines.resize(5);  // the figures every summary opens with
  EXPECT_EQ(lines,
            (std::vector<std::string>{"commands: 6", "unknown: 3 (IN 2, SC 1)", "pulses: X 4, Y 2",
                                      "pen commands: 1", "plotting time: 0:00:00"}));
}

TEST(ProgramRun, BatchOpensTheNameFileSelectionWould) {
  testing::TempFile drawing("PA8,4;", ".hpg");
  const std::string stem = drawing.path().substr(0, drawing.path().size() - 4);
  EXPECT_EQ(std::system(run("--batch --pace none " + stem).c_str()), 0) << "\".hpg\" is added";
  testing::TempFile no_extension("PA8,4;", "");
  EXPECT_NE(std::system(run("--batch --pace none " + no_extension.path()).c_str()), 0)
      << "a name without a dot is opened with \".hpg\", which does not exist";
}

// A script that runs out at the menu ends with 0, one that runs out inside a prompt with 3, and
// arguments that are refused with 2.
TEST(ProgramRun, KeyScriptEndsAndExitStatus) {
  testing::TempFile screen("", ".txt");
  testing::TempFile drawing("PD;PA8,0;");
  const struct {
    std::string arguments;
    int status;
  } cases[] = {
      {"--keys '' --screen " + screen.path(), 0},
      {"--keys K", 0},
      {"--keys J", 3},                          // used up in the file-name prompt
      {"--keys 'S' " + drawing.path(), 0},      // back at the menu after the run
      {"--keys '<Bogus>'", 2},
      {"--keys K --batch " + drawing.path(), 2},
      {"--screen " + screen.path(), 2},
      {"--batch", 2},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.arguments);
    const int status = std::system(run("--pace none " + c.arguments).c_str());
    // std::system returns a wait status, which holds an exit code only if the program ended by
    // itself.
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), c.status);
  }
  // The first case wrote this screen. Reading it after the loop also shows that the refused call
  // with --screen alone left it as it was.
  std::ifstream in(screen.path());
  std::ostringstream content;
  content << in.rdbuf();
  std::ifstream golden(XY4140_TEST_DATA "/startup_screen.txt");
  std::ostringstream expected;
  expected << golden.rdbuf();
  EXPECT_EQ(content.str(), expected.str());
}

}  // namespace
}  // namespace xy
