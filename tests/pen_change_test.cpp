// SP: the operator is asked on rows 23 and 24 to change the pen by hand,
// and the program waits for any key; nothing moves.

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "fakes/interpreter_rig.h"

namespace xy {
namespace {

using testing::InterpreterRig;

const std::string kBlank40(40, ' ');

TEST(PenChange, ShowsThePenToPutInUntilAKeyIsPressed) {
  struct Case {
    const char* command;
    std::string row23;  // columns 10 to 49 while the key is awaited
    std::optional<int> pen;
  };
  const Case cases[] = {
      {"SP0;", "Je nutne vlozit pero c: 0", 0},
      {"SP1;", "Je nutne vlozit pero c: 1", 1},
      {"SP2.7;", "Je nutne vlozit pero c: 2", 2},
      {"SP-1;", "Je nutne vlozit pero c: -1", -1},
      {"SP;", "Je nutne vyndat pero.", std::nullopt},
      // Longer numbers are shown whole.
      {"SP1000;", "Je nutne vlozit pero c: 1000", 1000},
      {"SP-32768;", "Je nutne vlozit pero c: -32768", -32768},
      {"SP70000;", "Je nutne vlozit pero c: 4464", 4464},  // low 16 bits
      {"SP1e30;", "Je nutne vlozit pero c: 0", 0},         // beyond any integer
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.command);
    InterpreterRig rig;
    std::string row23, row24;
    rig.keys.on_read = [&] {
      row23 = rig.screen_text(10, 23, 40);
      row24 = rig.screen_text(10, 24, 40);
      EXPECT_TRUE(rig.port.pens.empty()) << "the pen is told once the key is pressed";
    };
    rig.execute(c.command);
    EXPECT_EQ(rig.keys.reads, 1);
    EXPECT_EQ(row23, c.row23 + std::string(40 - c.row23.size(), ' '));
    EXPECT_EQ(row24, "Po vymene stiskni libovolnou klavesu.   ");
    EXPECT_EQ(rig.screen_text(10, 23, 40), kBlank40);
    EXPECT_EQ(rig.screen_text(10, 24, 40), kBlank40);
    ASSERT_EQ(rig.port.pens.size(), 1u);
    EXPECT_EQ(rig.port.pens[0], c.pen);
    EXPECT_TRUE(rig.port.events.empty()) << "the pen is changed by hand";
  }
}

TEST(PenChange, TheNumberStandsAtColumn34) {
  InterpreterRig rig;
  std::string number;
  rig.keys.on_read = [&] { number = rig.screen_text(34, 23, 3); };
  rig.execute("SP7;");
  EXPECT_EQ(number, "7  ");
}

TEST(PenChange, WritesOverAnEarlierPromptInFull) {
  // The "vyndat" message is padded with spaces, and the row is blanked
  // first, so nothing of a longer earlier text stays.
  InterpreterRig rig;
  rig.screen.put_text_at(10, 23, "xxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxx");
  std::string row23;
  rig.keys.on_read = [&] { row23 = rig.screen_text(10, 23, 40); };
  rig.execute("SP;");
  EXPECT_EQ(row23, "Je nutne vyndat pero." + std::string(19, ' '));
}

TEST(PenChange, LeavesThePenAndItsState) {
  InterpreterRig rig;
  rig.execute("PD;");
  rig.port.events.clear();
  rig.execute("SP2;");
  EXPECT_TRUE(rig.port.events.empty());
  EXPECT_EQ(rig.interpreter.state.pen_state, 'D');
  EXPECT_EQ(rig.driver.state().pen_bits, driver::kPenBit);
}

TEST(PenChange, AWrongSecondLetterIsReported) {
  InterpreterRig rig;
  rig.execute("SX1;");
  EXPECT_EQ(rig.keys.reads, 0);
  EXPECT_EQ(rig.screen_text(10, 21, 20), "Neznamy prikaz: SX1;");
}

}  // namespace
}  // namespace xy
