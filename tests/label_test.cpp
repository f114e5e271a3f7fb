// LB: the label text drawn through the stroke font at the label speed, from
// the driver's position, without telling the interpreter's position.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "fakes/interpreter_rig.h"
#include "fakes/move_trace.h"

namespace xy {
namespace {

using testing::InterpreterRig;
using testing::Move;
using testing::move_events;

constexpr bool kUp = false;
constexpr bool kDown = true;

// 'A' from the cell at (100, 200), default factors, upright.
const std::vector<Move> kLetterA = {{100, 203, kUp}, {106, 221, kDown}, {112, 203, kDown},
                                    {103, 212, kUp}, {109, 212, kDown}, {118, 200, kUp}};

TEST(Label, DrawsItsTextAtEightThousandCountsAndRestoresTheSpeed) {
  InterpreterRig rig;
  rig.driver.set_step_delay(9000);  // as a VS command left it
  rig.driver.drv_set_position(100, 200);
  rig.execute("LBA\x03");
  EXPECT_EQ(rig.port.events, move_events(100, 200, kLetterA, {8000, 18000}));
  EXPECT_EQ(rig.driver.settings().step_delay, 9000);
}

TEST(Label, DrawsCharactersSideBySide) {
  // A, B and C in three cells; the terminator draws nothing.
  InterpreterRig rig;
  rig.driver.drv_set_position(100, 200);
  rig.execute("LBABC\x03");

  InterpreterRig reference;
  reference.driver.set_step_delay(8000);
  reference.driver.drv_set_position(100, 200);
  for (const char ch : std::string("ABC")) reference.driver.drv_draw_char(ch);
  EXPECT_EQ(rig.port.events, reference.port.events);
  EXPECT_EQ(rig.driver.state().drv_x, 154);
  EXPECT_EQ(rig.driver.state().drv_y, 200);
}

TEST(Label, LeavesThePlotPositionAndItsDisplay) {
  InterpreterRig rig;
  rig.execute("PA400,800;");  // (100, 200) steps
  const std::string row12 = rig.model.row_text(12), row13 = rig.model.row_text(13);
  rig.execute("LBAB\x03");
  EXPECT_EQ(rig.interpreter.state.plot_x, 100.0f);
  EXPECT_EQ(rig.interpreter.state.plot_y, 200.0f);
  EXPECT_EQ(rig.model.row_text(12), row12);
  EXPECT_EQ(rig.model.row_text(13), row13);
  EXPECT_EQ(rig.driver.state().drv_x, 136);
  // A relative move is reckoned from the position before the label.
  rig.execute("PR4,0;");
  EXPECT_EQ(rig.driver.state().drv_x, 101);
}

TEST(Label, OfOnlyTheTerminatorDrawsNothingAndLeavesThePenLine) {
  InterpreterRig rig;
  rig.execute("PD;");
  rig.port.events.clear();
  rig.execute("LB\x03");
  EXPECT_TRUE(rig.port.events.empty());
  EXPECT_EQ(rig.driver.state().pen_bits, driver::kPenBit);
  EXPECT_EQ(rig.interpreter.state.pen_state, 'D');
}

TEST(Label, ControlCharactersActAsTheFontSays) {
  struct Case {
    const char* name;
    std::string text;
    std::uint16_t end_x, end_y;
  };
  const Case cases[] = {
      {"a carriage return starts the next line at X = 0", "LBA\rB\x03", 18, 176},
      {"a backspace overstrikes", "LBA\bB\x03", 118, 200},
      {"a line feed is a blank cell", "LBA\nB\x03", 154, 200},
      {"a byte with bit 7 set draws its low seven bits", "LBA\xC1\x03", 136, 200},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    InterpreterRig rig;
    rig.driver.drv_set_position(100, 200);
    rig.execute(c.text);
    EXPECT_EQ(rig.driver.state().drv_x, c.end_x);
    EXPECT_EQ(rig.driver.state().drv_y, c.end_y);
    EXPECT_EQ(rig.driver.state().pen_bits, 0);
  }
}

TEST(Label, AfterALabelThePenIsUpThoughPenStateSaysDown) {
  InterpreterRig rig;
  rig.execute("PD;");
  rig.execute("LBA\x03");
  EXPECT_EQ(rig.interpreter.state.pen_state, 'D');
  EXPECT_EQ(rig.driver.state().pen_bits, 0);
}

TEST(Label, AWrongSecondLetterIsReported) {
  InterpreterRig rig;
  rig.execute("LX1;");
  EXPECT_TRUE(rig.port.events.empty());
  EXPECT_EQ(rig.screen_text(10, 21, 20), "Neznamy prikaz: LX1;");
}

TEST(Label, ATextWithoutItsTerminatorEndsAtItsEnd) {
  // A "B" read apart from its "L" (a NUL between them) makes an LB text that
  // holds no terminator; what earlier commands left behind it is not drawn.
  InterpreterRig rig;
  rig.execute("LBAAAAAAAAAAAAAAAA\x03");
  rig.driver.drv_set_position(100, 200);
  rig.port.events.clear();
  rig.execute("LBA;");
  EXPECT_EQ(rig.driver.state().drv_x, 136) << "A and ; only";
}

}  // namespace
}  // namespace xy
