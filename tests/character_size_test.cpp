// SI: HP-GL's character width and height in centimetres become the factors
// m11 and m22 of the stroke font's matrix.

#include <gtest/gtest.h>

#include <string>

#include "fakes/interpreter_rig.h"

namespace xy {
namespace {

using testing::InterpreterRig;

struct SizeCase {
  const char* command;
  std::uint16_t m11, m22;
};

void expect_matrix(const InterpreterRig& rig, std::uint16_t m11, std::uint16_t m22) {
  EXPECT_EQ(rig.driver.state().m11, m11);
  EXPECT_EQ(rig.driver.state().m12, 0);
  EXPECT_EQ(rig.driver.state().m21, 0);
  EXPECT_EQ(rig.driver.state().m22, m22);
}

TEST(CharacterSize, WidthAndHeightBecomeTheFactors) {
  const SizeCase cases[] = {
      {"SI0.18,0.2;", 3, 3}, {"SI0.3,0.4;", 5, 6},  {"SI0.1,0.1;", 2, 2},
      {"SI1,1;", 17, 15},    {"SI0,0;", 0, 0},      {"SI0.6,0.65;", 10, 10},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.command);
    InterpreterRig rig;
    rig.driver.drv_set_char_matrix(7, 1, 1, 7);
    rig.execute(c.command);
    expect_matrix(rig, c.m11, c.m22);
    EXPECT_TRUE(rig.port.events.empty()) << "no motion";
  }
}

TEST(CharacterSize, FewerThanTwoNumbers) {
  // "SI;" is HP-GL's default size; a width without a height changes nothing.
  const SizeCase cases[] = {{"SI;", 3, 3}, {"SI1;", 7, 9}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.command);
    InterpreterRig rig;
    rig.driver.drv_set_char_matrix(7, 0, 0, 9);
    rig.execute(c.command);
    expect_matrix(rig, c.m11, c.m22);
  }
}

TEST(CharacterSize, FactorsAreHeldToWhatTheFontCanDraw) {
  // The renderer reads 8 bits of a factor: beyond 255 it would wrap to a
  // small size, below 0 to a huge one.
  const SizeCase cases[] = {
      {"SI15.3,17;", 255, 255},     // 255.5 and 255.5: just inside
      {"SI16,0.2;", 255, 3},        // 267 would act as 11
      {"SI-0.09,-0.1;", 0, 0},      // -1 would act as 255
      {"SI-5,100;", 0, 255},
      {"SI1e300,-1e300;", 255, 0},  // beyond any integer
      {"SI1e999,1;", 255, 15},      // the width converts to an infinity
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.command);
    InterpreterRig rig;
    rig.execute(c.command);
    expect_matrix(rig, c.m11, c.m22);
  }
}

TEST(CharacterSize, TruncatesFromExtendedPrecision) {
  // 0.57 / 0.18 * 3 + 0.5 and 0.5 / 0.2 * 3 + 0.5 come out just below 10 and
  // 8 at extended precision (exactly 10 and 8 in double precision).
  InterpreterRig rig;
  rig.execute("SI0.57,0.5;");
  expect_matrix(rig, 9, 7);
}

TEST(CharacterSize, HoldsForLaterLabels) {
  InterpreterRig rig;
  rig.execute("SI0.3,0.4;");  // 5 and 6 steps a unit
  rig.driver.drv_set_position(100, 200);
  rig.execute("LBA\x03");
  EXPECT_EQ(rig.driver.state().drv_x, 130) << "a cell is 6 units of 5 steps";
  rig.execute("LB\r\x03");
  EXPECT_EQ(rig.driver.state().drv_y, 152) << "a line is 8 units of 6 steps";
}

}  // namespace
}  // namespace xy
