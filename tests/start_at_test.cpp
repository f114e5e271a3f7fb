// A drawing run that starts part way (--start-at): the commands before the
// start are followed without a pulse, the pen travels up to where they
// left it, the pen of the last SP is asked for, and from the start command
// on the pen-down pulses are those of a whole run.

#include <gtest/gtest.h>

#include <algorithm>
#include <variant>

#include "console/drawing_progress.h"
#include "fakes/typing_rig.h"
#include "input/command_line.h"

namespace xy {
namespace {

// Lines, relative moves, a speed, a character size, a label, an arc, pen
// changes and a circle.
const std::string kDrawing =
    "IN;SP2;PA400,400;PD;PR100,0,0,100;VS10;PA800,800;PU;SI0.3,0.4;PA1000,200;"
    "LBAB\x03;PD;AA600,600,90;PU;SP3;PA200,200;CI100;PD;PA1200,1200;PU;";

// Where each command of a whole run ended: the port events and the file's
// byte after command k (k = 0: before the first).
struct Marks : hpgl::RunObserver {
  Marks(testing::TypingRig& rig) : rig(rig) {}
  void run_started() override {
    events.push_back(0);
    bytes.push_back(0);
  }
  void command_done() override {
    events.push_back(rig.port.events.size());
    bytes.push_back(rig.program->plot_file.position());
  }
  void run_ended() override {}
  testing::TypingRig& rig;
  std::vector<std::size_t> events;
  std::vector<long> bytes;
};

void answer_every_prompt(testing::TypingRig& rig) {
  for (int i = 0; i < 8; ++i) rig.keys.answers.push_back(testing::kX);
}

TEST(StartAt, PenDownPulsesAreThoseOfAWholeRunFromTheStartOn) {
  testing::TypingRig whole;
  Marks marks(whole);
  whole.program->drawing_run.observer = &marks;
  answer_every_prompt(whole);
  whole.draw(kDrawing);
  const std::size_t commands = marks.events.size() - 1;
  ASSERT_EQ(commands, 21u);  // the label's ";" is an empty command of its own

  for (std::uint64_t n = 1; n <= commands; ++n) {
    const long boundary = marks.bytes[n - 1];
    const struct {
      std::string name;
      hpgl::StartAt at;
    } starts[] = {
        {"command " + std::to_string(n), {hpgl::StartAt::By::kCommand, n}},
        {"byte " + std::to_string(boundary),
         {hpgl::StartAt::By::kByte, static_cast<std::uint64_t>(boundary)}},
        {"byte inside command " + std::to_string(n),
         {hpgl::StartAt::By::kByte, static_cast<std::uint64_t>(boundary + 1)}},
    };
    for (const auto& start : starts) {
      SCOPED_TRACE(start.name);
      // A command of one byte (";") has no byte inside it.
      if (start.at.value > static_cast<std::uint64_t>(boundary) && marks.bytes[n] - boundary < 2)
        continue;
      testing::TypingRig rig;
      answer_every_prompt(rig);
      rig.program->drawing_run.start_at = start.at;
      rig.draw(kDrawing);
      EXPECT_EQ(testing::pen_down_pulses(rig.port.events),
                testing::pen_down_pulses(whole.port.events, marks.events[n - 1]));
      EXPECT_EQ(rig.program->driver.state().drv_x, whole.program->driver.state().drv_x);
      EXPECT_EQ(rig.program->driver.state().drv_y, whole.program->driver.state().drv_y);
      EXPECT_EQ(rig.state().plot_x, whole.state().plot_x);
      EXPECT_EQ(rig.state().plot_y, whole.state().plot_y);
      EXPECT_EQ(rig.program->driver.settings().step_delay, whole.program->driver.settings().step_delay);
      EXPECT_EQ(rig.program->report.counters.commands, commands - n + 1);
      EXPECT_FALSE(rig.program->drawing_run.start_at) << "only the first run starts part way";
    }
  }
}

TEST(StartAt, AsksForThePenOfTheLastSpBeforeTheStart) {
  const struct {
    std::uint64_t start;
    std::vector<std::optional<int>> pens;  // the pens the port is told of, in order
  } cases[] = {
      {1, {2, 3}},  // SP2 and SP3 of the run itself
      {2, {2, 3}},  // from SP2 on
      {3, {2, 3}},  // asked for pen 2, then SP3
      {16, {2, 3}},  // asked for pen 2, then SP3 itself
      {17, {3}},     // SP3 followed: asked for pen 3, no SP after
      {21, {3}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.start);
    testing::TypingRig rig;
    answer_every_prompt(rig);
    rig.program->drawing_run.start_at = hpgl::StartAt{hpgl::StartAt::By::kCommand, c.start};
    rig.draw(kDrawing);
    EXPECT_EQ(rig.port.pens, c.pens);
  }
}

TEST(StartAt, TheFirstPulsesTravelPenUpToWhereTheCommandsBeforeLeftThePen) {
  testing::TypingRig rig;
  answer_every_prompt(rig);
  // IN; SP2; PA400,400 (to 100, 100) and PD; are followed; PR100,0 draws
  // 25 steps from there.
  rig.program->drawing_run.start_at = hpgl::StartAt{hpgl::StartAt::By::kCommand, 5};
  rig.draw("IN;SP2;PA400,400;PD;PR100,0;PU;");
  const auto pulses = testing::pulses_with_pen(rig.port.events);
  ASSERT_EQ(pulses.size(), 225u);
  const std::vector<std::string> travel(pulses.begin(), pulses.begin() + 200);
  EXPECT_EQ(std::count(travel.begin(), travel.end(), "X+u"), 100);
  EXPECT_EQ(std::count(travel.begin(), travel.end(), "Y+u"), 100);
  EXPECT_EQ(std::vector<std::string>(pulses.begin() + 200, pulses.end()),
            std::vector<std::string>(25, "X+d"));
  EXPECT_EQ(rig.port.pens, (std::vector<std::optional<int>>{2})) << "asked for pen 2";
  // Behind the travel's last pulse: the pen lowered, then the drawing.
  const std::size_t behind = testing::behind_pulse(rig.port.events, 200);
  ASSERT_LT(behind + 2, rig.port.events.size());
  EXPECT_EQ(rig.port.events[behind], testing::out(rig.port.events[behind - 1].value | 0x04));
  EXPECT_EQ(rig.port.events[behind + 1], testing::wait(18000));
  EXPECT_EQ(testing::cells_at(rig.screen, 40, 12, 8), "x=   125");
}

TEST(StartAt, TheProgressPlanIsThatOfTheRunStartedPartWay) {
  for (const std::uint64_t start : {1u, 5u, 14u, 20u}) {
    SCOPED_TRACE(start);
    testing::TypingRig rig;
    answer_every_prompt(rig);
    rig.open_drawing(kDrawing);
    rig.program->drawing_run.start_at = hpgl::StartAt{hpgl::StartAt::By::kCommand, start};
    const std::uint64_t planned = console::planned_wait_periods(*rig.program);
    EXPECT_TRUE(rig.port.events.empty()) << "the plan sends nothing";
    rig.program->run_drawing();
    EXPECT_EQ(rig.program->driver.counters.wait_periods, planned);
  }
}

TEST(StartAt, AStartBehindTheLastCommandMovesNothing) {
  testing::TypingRig rig;
  rig.program->drawing_run.start_at = hpgl::StartAt{hpgl::StartAt::By::kCommand, 4};
  rig.draw("PD;PA40,0;PU;");
  EXPECT_TRUE(rig.port.events.empty());
  EXPECT_EQ(rig.state().pen_state, 'U');
  EXPECT_EQ(rig.program->driver.state().drv_x, 0);
  EXPECT_EQ(rig.program->report.messages,
            (std::vector<std::string>{
                "the start is behind the drawing's last command (it has 3): nothing drawn"}));
}

TEST(StartAt, CommandLine) {
  const struct {
    std::vector<const char*> arguments;
    bool ok;
    bool by_byte;
    std::uint64_t value;
  } cases[] = {
      {{"--start-at", "7"}, true, false, 7},
      {{"--start-at=1"}, true, false, 1},
      {{"--start-at", "byte:0"}, true, true, 0},
      {{"--start-at", "byte:123456"}, true, true, 123456},
      {{"--start-at", "0"}, false, false, 0},
      {{"--start-at", "-3"}, false, false, 0},
      {{"--start-at", "byte:"}, false, false, 0},
      {{"--start-at", "byte:x"}, false, false, 0},
      {{"--start-at", "7x"}, false, false, 0},
      {{"--start-at"}, false, false, 0},
  };
  for (const auto& c : cases) {
    std::vector<const char*> argv = {"xy4140"};
    argv.insert(argv.end(), c.arguments.begin(), c.arguments.end());
    SCOPED_TRACE(argv.back());
    const auto parsed = input::parse_command_line(static_cast<int>(argv.size()), argv.data());
    if (!c.ok) {
      ASSERT_TRUE(std::holds_alternative<input::CommandLineError>(parsed));
      EXPECT_NE(std::get<input::CommandLineError>(parsed).message.find("--start-at"),
                std::string::npos);
      continue;
    }
    ASSERT_TRUE(std::holds_alternative<input::Options>(parsed));
    const auto& start = std::get<input::Options>(parsed).start_at;
    ASSERT_TRUE(start);
    EXPECT_EQ(start->by_byte, c.by_byte);
    EXPECT_EQ(start->value, c.value);
  }
  EXPECT_NE(input::usage_text().find("--start-at N"), std::string::npos);
}

}  // namespace
}  // namespace xy
