// VS: the velocity becomes the step wait, 150 timer periods less per unit
// from 11150, for velocities strictly between 0 and 41.

#include <gtest/gtest.h>

#include "fakes/interpreter_rig.h"

namespace xy {
namespace {

using testing::InterpreterRig;

struct VelocityCase {
  const char* command;
  std::uint16_t step_delay;  // from 9999 before the command
};

void expect_step_delays(const VelocityCase* begin, const VelocityCase* end) {
  for (const VelocityCase* c = begin; c != end; ++c) {
    SCOPED_TRACE(c->command);
    InterpreterRig rig;
    rig.driver.set_step_delay(9999);
    rig.execute(c->command);
    EXPECT_EQ(rig.driver.settings().step_delay, c->step_delay);
    EXPECT_TRUE(rig.port.events.empty());
  }
}

TEST(Velocity, SetsTheStepWait) {
  const VelocityCase cases[] = {
      {"VS1;", 11000},  {"VS0.5;", 11075}, {"VS10;", 9650},
      {"VS40;", 5150},  {"VS40.9;", 5015}, {"VS1e-9;", 11149},
  };
  expect_step_delays(std::begin(cases), std::end(cases));
}

TEST(Velocity, OutsideTheLimitsChangesNothing) {
  const VelocityCase cases[] = {
      {"VS0;", 9999},   {"VS41;", 9999},  {"VS-5;", 9999},
      {"VS1e999;", 9999}, {"VS-0;", 9999},
  };
  expect_step_delays(std::begin(cases), std::end(cases));
}

TEST(Velocity, WithoutANumberTheStartUpSpeedReturns) {
  const VelocityCase cases[] = {{"VS;", 4000}, {"VS", 4000}};
  expect_step_delays(std::begin(cases), std::end(cases));
}

TEST(Velocity, TruncatesFromExtendedPrecision) {
  // 150 x v comes out just above a whole number at extended precision: one
  // count less than double precision would give (11135, 9995).
  const VelocityCase cases[] = {{"VS0.1;", 11134}, {"VS7.7;", 9994}};
  expect_step_delays(std::begin(cases), std::end(cases));
}

TEST(Velocity, AWrongSecondLetterIsReported) {
  InterpreterRig rig;
  rig.driver.set_step_delay(9999);
  rig.execute("VX1;");
  EXPECT_EQ(rig.driver.settings().step_delay, 9999);
  EXPECT_EQ(rig.screen_text(10, 21, 20), "Neznamy prikaz: VX1;");
}

TEST(Velocity, LabelsRunAtTheirOwnSpeedAndGiveItBack) {
  InterpreterRig rig;
  rig.execute("VS1;");
  rig.execute("LBA\x03");
  for (const auto& event : rig.port.events)
    if (event.kind == testing::PortEvent::kWait) {
      EXPECT_TRUE(event.value == 8000 || event.value == 18000);
    }
  EXPECT_EQ(rig.driver.settings().step_delay, 11000);
}

}  // namespace
}  // namespace xy
