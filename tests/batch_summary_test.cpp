// The batch run's summary for drawings whose pulses and waits are known,
// and what a batch run leaves on the port at its end.

#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "app/application.h"
#include "fakes/application_run.h"

namespace xy {
namespace {

using testing::run_program;
using testing::RunResult;
using testing::TemporaryFolder;

// Line ends are dropped, so text with and without a final newline gives the same list, and empty
// text gives an empty one. A blank line inside the text stays as an empty element and so shows up
// in a comparison.
std::vector<std::string> lines_of(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// Pen waits are 18000 counts (18001 periods), steps 4000 (4001 periods):
// 1000 X steps with the pen down and up take 18001 + 1000 * 4001 + 18001
// periods, 3.38 s; 10000 take 33.56 s.
TEST(BatchSummary, FiguresOfDrawingsWithKnownPulsesAndWaits) {
  struct Case {
    const char* name;
    const char* drawing;
    const char* travel;
    std::vector<std::string> summary;
  };
  // Four plotter units make one step of 0.1 mm: PA4000 is 1000 pulses and 100.0 mm. Steps past the
  // travel are still pulsed but counted as lost: 420 mm is 4200 steps, so 10000 pulses lose 5800.
  // In the third case X takes 500 + 100 steps out and 600 back, 1200 in all, and Y 500 + 200 +
  // 700, 1400. PA-400 is step -100, which wraps to 65536 - 100 = 65436 in 16 bits. Times are
  // rounded to the nearest second, so 33.56 s shows as 0:00:34.
  const Case cases[] = {
      {"a line within the travel",
       "PD;PA4000,0;PU;",
       "500,300",
       {"commands: 3", "unknown: 0", "pulses: X 1000, Y 0", "pen commands: 2",
        "plotting time: 0:00:03", "bounds: X 0.0 to 100.0 mm, Y 0.0 to 0.0 mm",
        "fits travel: yes (500.0 x 300.0 mm)", "steps lost: X 0, Y 0"}},
      {"a line past the X+ stop",
       "PD;PA40000,0;PU;",
       "420,297",
       {"commands: 3", "unknown: 0", "pulses: X 10000, Y 0", "pen commands: 2",
        "plotting time: 0:00:34", "bounds: X 0.0 to 1000.0 mm, Y 0.0 to 0.0 mm",
        "fits travel: no (420.0 x 297.0 mm)", "steps lost: X 5800, Y 0"}},
      {"pen up moves are not in the bounds",
       "PU;PA2000,2000;PD;PR400,0,0,800;PU;PA0,0;",
       "420,297",
       {"commands: 6", "unknown: 0", "pulses: X 1200, Y 1400", "pen commands: 3",
        "plotting time: 0:00:09", "bounds: X 50.0 to 60.0 mm, Y 50.0 to 70.0 mm",
        "fits travel: yes (420.0 x 297.0 mm)", "steps lost: X 0, Y 0"}},
      {"below 0 is far beyond X+ on a 16-bit position",
       "PD;PA-400,0;PU;",
       "420,297",
       {"commands: 3", "unknown: 0", "pulses: X 65436, Y 0", "pen commands: 2",
        "plotting time: 0:03:39", "bounds: X 0.0 to 6543.6 mm, Y 0.0 to 0.0 mm",
        "fits travel: no (420.0 x 297.0 mm)", "steps lost: X 61236, Y 0"}},
      {"nothing drawn",
       "PU;",
       "420,297",
       {"commands: 1", "unknown: 0", "pulses: X 0, Y 0", "pen commands: 1",
        "plotting time: 0:00:00", "bounds: none", "fits travel: yes (420.0 x 297.0 mm)",
        "steps lost: X 0, Y 0"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TemporaryFolder folder;
    // The plotting time is worked out from the pulses and waits, not measured, so an unpaced run
    // must still report 0:03:39 for the longest case.
    const RunResult result = run_program(
        {"--batch", "--pace", "none", "--travel", c.travel, folder.file("d.hpg", c.drawing)});
    EXPECT_EQ(result.status, 0) << result.err;
    // The complete output is compared, so a missing, additional or reordered line fails just as a
    // wrong figure does.
    EXPECT_EQ(lines_of(result.out), c.summary);
  }
}

// The trace has to end with the pen-up byte and its pen delay. A write or wait added at shutdown
// would push these two lines away from the end.
TEST(BatchSummary, TheNormalEndSendsNothingMore) {
  TemporaryFolder folder;
  const std::string trace = folder.file("t.trace");
  const RunResult result = run_program(
      {"--batch", "--pace", "none", "--trace", trace, folder.file("d.hpg", "PD;PA40,0;PU;")});
  ASSERT_EQ(result.status, 0) << result.err;
  std::ifstream in(trace);
  std::vector<std::string> lines;
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  // Needed before the indexing below: with fewer than two lines, the unsigned size() - 2 would
  // wrap round.
  ASSERT_GE(lines.size(), 2u);
  EXPECT_EQ(lines[lines.size() - 2], "out 00") << "PU, the last command";
  EXPECT_EQ(lines.back(), "wait 18000");
}

TEST(BatchSummary, TheDrawingIsThereFromTheStartAndWrittenAtTheEnd) {
  TemporaryFolder folder;
  const std::string svg = folder.file("d.svg");
  const RunResult result = run_program({"--batch", "--pace", "none", "--svg", svg,
                                        folder.file("d.hpg", "PA400,400;PD;PA800,400;PU;")});
  ASSERT_EQ(result.status, 0) << result.err;
  std::ifstream in(svg);
  std::ostringstream text;
  text << in.rdbuf();
  // 400 units are 100 steps, 10 mm, and 800 units are 20 mm. Y is negated because SVG's Y axis
  // points down. The stroke starts at 10,-10, so the pen-up move from the origin is not part of
  // it.
  EXPECT_NE(text.str().find("points=\"10,-10 20,-10\""), std::string::npos) << text.str();
}

TEST(BatchSummary, ARealPortThatCannotBeOpenedIsOneLineBeforeAnyPulse) {
  TemporaryFolder folder;
  const std::string trace = folder.file("t.trace");
  const RunResult result = run_program(
      {"--batch", "--plotter", "/dev/parport97", "--trace", trace, folder.file("d.hpg", "PD;")});
  EXPECT_EQ(result.status, 1);
  // A result of 0 pins the message to the very start of the error output; the newline count below
  // then keeps it to a single line.
  EXPECT_EQ(result.err.find("xy4140: cannot open the plotter port /dev/parport97: no such device"), 0u)
      << result.err;
  EXPECT_EQ(std::count(result.err.begin(), result.err.end(), '\n'), 1);
  EXPECT_TRUE(result.out.empty());
}

// The unknown line names at most the 10 most frequent mnemonics, in the
// order of their names, and counts the others and their commands.
TEST(BatchSummary, TheUnknownLineIsShortForAnyNumberOfMnemonics) {
  // QA once, QB twice ... QO 15 times.
  std::string fifteen;
  // The letter at index i is written i + 1 times, 15 * 16 / 2 = 120 commands in all. The five
  // rarest, QA to QE, fall out of the named ten and make up 1 + 2 + 3 + 4 + 5 = 15.
  for (int i = 0; i < 15; ++i)
    for (int n = 0; n <= i; ++n) fifteen += std::string("Q") + static_cast<char>('A' + i) + ";";
  std::string twelve_once;
  for (int i = 0; i < 12; ++i) twelve_once += std::string("R") + static_cast<char>('A' + i) + ";";
  const struct {
    const char* name;
    std::string drawing;
    const char* line;
  } cases[] = {
      {"ten are all named, by name", "QJ;QI;QH;QG;QF;QE;QD;QC;QB;QA;QA;",
       "unknown: 11 (QA 2, QB 1, QC 1, QD 1, QE 1, QF 1, QG 1, QH 1, QI 1, QJ 1)"},
      {"the ten most frequent of fifteen", fifteen,
       "unknown: 120 (QF 6, QG 7, QH 8, QI 9, QJ 10, QK 11, QL 12, QM 13, QN 14, QO 15, "
       "5 other mnemonics 15)"},
      {"ties go by name", twelve_once,
       "unknown: 12 (RA 1, RB 1, RC 1, RD 1, RE 1, RF 1, RG 1, RH 1, RI 1, RJ 1, "
       "2 other mnemonics 2)"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TemporaryFolder folder;
    const RunResult result =
        run_program({"--batch", "--pace", "none", folder.file("d.hpg", c.drawing)});
    EXPECT_EQ(result.status, 0) << result.err;
    const auto lines = lines_of(result.out);
    ASSERT_GE(lines.size(), 2u);
    // The second summary line is the unknown count, after the command count. Unknown commands
    // leave the exit status at 0.
    EXPECT_EQ(lines[1], c.line);
  }
}

TEST(BatchSummary, AJunkFileGivesAShortUnknownLine) {
  // Bytes of every value but FFh (which would end the input), a ';' now
  // and then, from a fixed sequence.
  std::string junk;
  std::uint32_t seed = 12345;
  for (int i = 0; i < 60000; ++i) {
    // Unsigned arithmetic wraps modulo 2^32, so the sequence is the same on every run. The
    // remainder by 255 is at most 254, which keeps FFh out.
    seed = seed * 1103515245u + 12345u;
    const auto byte = static_cast<char>((seed >> 16) % 255);
    junk += (seed >> 8) % 7 == 0 ? ';' : byte;
  }
  TemporaryFolder folder;
  const RunResult result =
      run_program({"--batch", "--pace", "none", folder.file("junk.hpg", junk)});
  EXPECT_EQ(result.status, 0) << result.err;
  const auto lines = lines_of(result.out);
  ASSERT_GE(lines.size(), 2u);
  EXPECT_EQ(lines[1].rfind("unknown: ", 0), 0u);
  EXPECT_NE(lines[1].find(" other mnemonics "), std::string::npos) << lines[1];
  // The exact counts are left open; only the line's start, the grouping of the surplus mnemonics
  // and the length limit are checked.
  EXPECT_LE(lines[1].size(), 200u) << lines[1];
}

}  // namespace
}  // namespace xy
