// PA PR PU PD through plot_to and set_pen: what the driver is sent, what the
// screen shows, and the 16-bit wrap of positions.

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include "fakes/rig.h"

namespace xy {
namespace {

struct PlotCase {
  const char* name;
  const char* drawing;
  std::uint16_t drv_x, drv_y;
  const char* shown_x;  // columns 40-47 of row 12
  const char* shown_y;
  float plot_x, plot_y;
};

TEST(LineCommands, PositionsAndDisplay) {
  const PlotCase cases[] = {
      {"absolute", "PA100,200;", 25, 50, "x=    25", "y=    50", 25.0f, 50.0f},
      {"halves go up", "PA6,10;", 2, 3, "x=     2", "y=     3", 1.5f, 2.5f},
      {"negative halves go up", "PA-6,-10;", 0xFFFF, 0xFFFE, "x=    -1", "y=    -2", -1.5f, -2.5f},
      {"-0.5 gives 0", "PA-2,-2;", 0, 0, "x=     0", "y=     0", -0.5f, -0.5f},
      {"any separator", "PA10-5;", 3, 1, "x=     3", "y=     1", 2.5f, 1.25f},
      {"empty field is 0", "PA10,,20,30;", 5, 8, "x=     5", "y=     8", 5.0f, 7.5f},
      {"spaces and CR LF", "PU 100 , 200 ;\r\n", 25, 50, "x=    25", "y=    50", 25.0f, 50.0f},
      {"relative accumulates in floats", "PR2,2;PR2,2;PR2,2;", 2, 2, "x=     2", "y=     2", 1.5f, 1.5f},
      {"32768 steps show negative", "PA131072,0;", 32768, 0, "x=-32768", "y=     0", 32768.0f, 0.0f},
      {"65536 steps wrap to 0", "PA262144,4;", 0, 1, "x=     0", "y=     1", 65536.0f, 1.0f},
      {"unpaired last number is not moved to", "PA40,40,80;", 10, 10, "x=    10", "y=    10", 10.0f, 10.0f},
      {"huge value converts to 0", "PA1e30,8;", 0, 2, "x=     0", "y=     2", 2.5e29f, 2.0f},
      {"infinity converts to 0", "PA1e400,8;", 0, 2, "x=     0", "y=     2", HUGE_VALF, 2.0f},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    testing::Rig rig;
    rig.draw(c.drawing);
    EXPECT_EQ(rig.program->driver.state().drv_x, c.drv_x);
    EXPECT_EQ(rig.program->driver.state().drv_y, c.drv_y);
    EXPECT_EQ(testing::cells_at(rig.screen, 40, 12, 8), c.shown_x);
    EXPECT_EQ(testing::cells_at(rig.screen, 40, 13, 8), c.shown_y);
    EXPECT_EQ(rig.state().plot_x, c.plot_x);
    EXPECT_EQ(rig.state().plot_y, c.plot_y);
  }
}

// A whole number of units written plainly takes a short way to its step;
// written with a point it takes the float rounding. Both give the same
// place, at the halves, either side of 0, at the 16-bit wrap, at the
// edge of 2^24 units, where the short way ends, and beyond, where a float
// no longer holds every quarter and the two ways would part.
TEST(LineCommands, WholeUnitsReachTheStepTheFloatRoundingGives) {
  const long units[] = {0,        1,        2,         3,         5,         6,         7,
                        -1,       -2,       -3,        -5,        -6,        -7,        131070,
                        131074,   262142,   262146,    -131070,   -131074,   -262146,   4194303,
                        16777213, 16777214, 16777215,  16777216,  16777218,  -16777214, -16777215,
                        -16777216, -16777218, 33554434,  -33554434, 67108866,  67108867};
  for (const long u : units) {
    SCOPED_TRACE(u);
    const std::string plain = std::to_string(u), pointed = plain + ".0";
    testing::Rig whole, rounded;
    whole.draw(("PA" + plain + "," + plain + ";").c_str());
    rounded.draw(("PA" + pointed + "," + pointed + ";").c_str());
    EXPECT_EQ(whole.program->driver.state().drv_x, rounded.program->driver.state().drv_x);
    EXPECT_EQ(whole.program->driver.state().drv_y, rounded.program->driver.state().drv_y);
    EXPECT_EQ(whole.state().plot_x, rounded.state().plot_x);
    EXPECT_EQ(whole.state().plot_y, rounded.state().plot_y);
    EXPECT_EQ(whole.port.pulses(), rounded.port.pulses());
  }
  // "-0" and a field of more digits take the same place too.
  for (const auto& [plain, other] : std::vector<std::pair<std::string, std::string>>{
           {"PA-0,-0;", "PA0.0,0.0;"}, {"PA0000000000400,8;", "PA400.0,8.0;"}}) {
    testing::Rig a, b;
    a.draw(plain.c_str());
    b.draw(other.c_str());
    EXPECT_EQ(a.program->driver.state().drv_x, b.program->driver.state().drv_x) << plain;
    EXPECT_EQ(a.program->driver.state().drv_y, b.program->driver.state().drv_y) << plain;
  }
}

TEST(LineCommands, RelativeSendsRoundedSteps) {
  testing::Rig rig;
  rig.draw("PR2,2;PR2,2;PR2,2;PR2,2;");
  // Positions 0.5, 1.0, 1.5, 2.0 on each axis send 1, 1, 2, 2.
  EXPECT_EQ(rig.port.pulses(), (std::vector<std::string>{"X+", "Y+", "X+", "Y+"}));
}

TEST(LineCommands, PenStateAndModes) {
  testing::Rig rig;
  rig.draw("PD;");
  EXPECT_EQ(rig.state().pen_state, 'D');
  EXPECT_EQ(rig.port.trace(), (std::vector<std::string>{"out 04", "wait 18000"}));
  rig.port.events.clear();
  rig.draw("PU40,0;");
  EXPECT_EQ(rig.state().pen_state, 'U');
  ASSERT_GE(rig.port.events.size(), 3u);
  EXPECT_EQ(rig.port.trace()[0], "out 00") << "the pen lifts before the first move";
  EXPECT_EQ(rig.port.trace()[2], "out 03") << "and the move is travelled pen up";

  testing::Rig mode;
  mode.draw("PR;");
  EXPECT_EQ(mode.state().plot_mode, 'R');
  mode.draw("PD4,4;");
  EXPECT_EQ(mode.program->driver.state().drv_x, 1) << "PD takes the mode the last PR set";
  mode.draw("PD4,4;");
  EXPECT_EQ(mode.program->driver.state().drv_x, 2) << "and a file ending in R mode leaves it so";
  mode.draw("PA;");
  EXPECT_EQ(mode.state().plot_mode, 'A');
}

TEST(LineCommands, UnknownSecondLetterReportsAndMovesNothing) {
  testing::Rig rig;
  rig.draw("PD;");
  std::snprintf(rig.state().cmd_buf.data(), 64, "PX1,2;");
  rig.interpreter().dispatch_command();
  EXPECT_EQ(testing::cells_at(rig.screen, 10, 21, 40), "Neznamy prikaz: PX1,2;                  ");
  EXPECT_EQ(rig.state().pen_state, 'D');
  EXPECT_EQ(rig.program->driver.state().drv_x, 0);
  EXPECT_EQ(rig.state().params[0], 1) << "the numbers are still parsed";
  EXPECT_EQ(rig.state().params[1], 2);
}

TEST(LineCommands, EveryPenCommandWaits) {
  testing::Rig rig;
  rig.draw("PD;PD;PU;");
  EXPECT_EQ(rig.port.trace(), (std::vector<std::string>{"out 04", "wait 18000", "out 04",
                                                        "wait 18000", "out 00", "wait 18000"}));
}

}  // namespace
}  // namespace xy
