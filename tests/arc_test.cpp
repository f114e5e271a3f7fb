// AA and CI over a recording port: the chords each command draws (count,
// first and last ends, the pen of every move), the pen state and plot
// position afterwards, and what the commands leave in params.
//
// The suites named *Precision* depend on extended-precision arithmetic
// (valgrind computes long double at 64 bits only): keep them out of
// valgrind runs with --gtest_filter=-*Precision*.

#include <gtest/gtest.h>

#include <cstdio>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "pc/answering_keys.h"
#include "screen/screen.h"
#include "console/script_keys.h"
#include "driver/driver.h"
#include "fakes/interpreter_rig.h"
#include "fakes/move_recorder.h"
#include "hpgl/xy4140/interpreter.h"
#include "system/input_file.h"
#include "pc/screen_model.h"

namespace xy {
namespace {

using testing::Move;
using testing::MoveRecorder;

constexpr std::uint16_t kStepDelay = 4000;
constexpr std::uint16_t kPenDelay = 18000;

struct Point {
  int x, y;
  bool operator==(const Point&) const = default;
};

std::ostream& operator<<(std::ostream& out, const Point& p) {
  return out << "(" << p.x << ", " << p.y << ")";
}

Point at(const Move& move) { return {move.x, move.y}; }

// The interpreter on a driver over a move recorder, with the pen standing
// at a whole step position.
struct Rig : testing::InterpreterRigOver<MoveRecorder, pc::AnsweringKeys> {
  explicit Rig(Point pen) {
    interpreter.state.plot_x = static_cast<float>(pen.x);
    interpreter.state.plot_y = static_cast<float>(pen.y);
    driver.drv_set_position(static_cast<std::uint16_t>(pen.x), static_cast<std::uint16_t>(pen.y));
    port.watch(driver);
  }

  // The position rows 12 and 13 show.
  Point shown() const {
    return {std::stoi(model.row_text(12).substr(41, 6)), std::stoi(model.row_text(13).substr(41, 6))};
  }
};

// Every chord is drawn with the pen down and preceded by exactly one pen
// command of its own; `before` is the count of pen commands before the first.
void expect_pen_set_before_each(const std::vector<Move>& chords, std::uint64_t before) {
  for (std::size_t i = 0; i < chords.size(); ++i) {
    SCOPED_TRACE(::testing::Message() << "chord " << i + 1);
    EXPECT_TRUE(chords[i].pen_down);
    EXPECT_EQ(chords[i].pen_commands, before + i + 1);
  }
}

struct ArcCase {
  const char* name;
  Point pen;
  const char* command;
  std::size_t chords;
  Point first, last;
  double chord_angle_after;  // params[3]
  std::optional<std::pair<float, float>> plot_after;
};

TEST(ArcPrecision, WorkedArcs) {
  const ArcCase cases[] = {
      {"quarter from angle 0, default chord", {300, 200}, "AA800,800,90;", 18,
       {300, 209}, {200, 300}, 5.0, std::pair{200.00002f, 300.0f}},
      {"from 45 degrees", {300, 300}, "AA800,800,90,10;", 9, {281, 316}, {100, 300}, 10.0, {}},
      {"negative sweep, negative radius", {100, 100}, "AA800,800,-90;", 18, {92, 109},
       {100, 300}, -5.0, {}},
      {"from 180 degrees", {100, 200}, "AA800,800,180,30;", 6, {113, 150}, {300, 200}, 30.0, {}},
      {"ends short of the sweep", {200, 300}, "AA800,800,45,10;", 4, {183, 298}, {136, 277},
       10.0, {}},
      {"negative chord angle draws clockwise", {300, 200}, "AA800,800,90,-10;", 9, {298, 183},
       {200, 100}, -10.0, {}},
      {"negative sweep and chord angle draw counter-clockwise", {300, 200},
       "AA800,800,-90,-10;", 9, {298, 217}, {200, 300}, 10.0, {}},
      {"pen on the centre: radius 0", {200, 200}, "AA800,800,90;", 18, {200, 200}, {200, 200},
       5.0, {}},
      {"sweep 1, chord 0.1: the quotient is just below 10", {300, 200}, "AA800,800,1,0.1;", 9,
       {300, 200}, {300, 202}, 0.1, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Rig rig(c.pen);
    rig.execute(c.command);
    const auto& moves = rig.port.moves;
    ASSERT_EQ(moves.size(), c.chords);
    EXPECT_EQ(at(moves.front()), c.first);
    EXPECT_EQ(at(moves.back()), c.last);
    expect_pen_set_before_each(moves, 0);
    EXPECT_EQ(rig.interpreter.state.pen_state, 'D');
    EXPECT_EQ((Point{rig.driver.state().drv_x, rig.driver.state().drv_y}), c.last);
    EXPECT_EQ(rig.shown(), c.last);
    EXPECT_EQ(rig.interpreter.state.params[3], c.chord_angle_after);
    if (c.plot_after) {
      EXPECT_EQ(rig.interpreter.state.plot_x, c.plot_after->first);
      EXPECT_EQ(rig.interpreter.state.plot_y, c.plot_after->second);
    }
  }
}

struct CircleCase {
  const char* name;
  const char* command;
  Point start;
  std::size_t chords;
  std::vector<Point> first;  // the first chord ends
  Point last;
  double chord_angle_after;  // params[1]
};

TEST(CirclePrecision, WorkedCircles) {
  const Point centre{200, 200};
  const CircleCase cases[] = {
      {"default chord angle closes", "CI400;", {300, 200}, 72, {{300, 209}, {298, 217}},
       {300, 200}, 5.0},
      {"10 degrees", "CI400,10;", {300, 200}, 36, {{298, 217}, {294, 234}}, {300, 200}, 10.0},
      {"quarter turns", "CI400,90;", {300, 200}, 4, {{200, 300}, {100, 200}, {200, 100}},
       {300, 200}, 90.0},
      {"7 degrees stays open at 357", "CI400,7;", {300, 200}, 51, {{299, 212}}, {300, 195}, 7.0},
      {"chord angle over a turn: one chord at 40 degrees", "CI400,400;", {300, 200}, 1,
       {{277, 264}}, {277, 264}, 400.0},
      {"negative radius starts opposite", "CI-400;", {100, 200}, 72, {{100, 191}, {102, 183}},
       {100, 200}, 5.0},
      // Our choice: a negative chord angle goes round clockwise, down to the
      // last end not below minus the bound.
      {"negative chord angle goes clockwise", "CI400,-90;", {300, 200}, 4,
       {{200, 100}, {100, 200}, {200, 300}}, {300, 200}, -90.0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Rig rig(centre);
    rig.execute(c.command);
    const auto& moves = rig.port.moves;
    ASSERT_EQ(moves.size(), c.chords + 2);
    EXPECT_EQ(moves.front(), (Move{c.start.x, c.start.y, false, 1})) << "pen-up move to the start";
    const std::vector<Move> chords(moves.begin() + 1, moves.end() - 1);
    for (std::size_t i = 0; i < c.first.size(); ++i) EXPECT_EQ(at(chords[i]), c.first[i]);
    EXPECT_EQ(at(chords.back()), c.last);
    expect_pen_set_before_each(chords, 1);
    EXPECT_EQ(moves.back(), (Move{centre.x, centre.y, false, c.chords + 2}))
        << "pen-up return to the centre";
    EXPECT_EQ(rig.interpreter.state.pen_state, 'U');
    EXPECT_EQ(rig.interpreter.state.plot_x, 200.0f);
    EXPECT_EQ(rig.interpreter.state.plot_y, 200.0f);
    EXPECT_EQ(rig.shown(), centre);
    EXPECT_EQ(rig.interpreter.state.params[1], c.chord_angle_after);
  }
}

// Every chord costs one pen command and its pen delay, and the steps between
// are timed by the step delay.
TEST(ArcPrecision, EachChordWaitsThePenDelay) {
  Rig rig({100, 200});
  rig.execute("AA800,800,180,30;");
  int pen_waits = 0, step_waits = 0;
  for (const auto& event : rig.port.events) {
    if (event.kind != testing::PortEvent::kWait) continue;
    if (event.value == kPenDelay) ++pen_waits;
    if (event.value == kStepDelay) ++step_waits;
  }
  EXPECT_EQ(pen_waits, 6);
  EXPECT_EQ(step_waits, static_cast<int>(rig.port.pulses().size()));
  EXPECT_EQ(rig.driver.counters.pen_commands, 6u);
}

TEST(ArcCommands, WrongSecondLetterIsReportedWithItsNumbersParsed) {
  struct Case {
    const char* command;
    std::vector<double> params;
  };
  const Case cases[] = {{"AB1,2,3;", {1, 2, 3}}, {"CA100;", {100}}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.command);
    Rig rig({200, 200});
    rig.execute(c.command);
    EXPECT_TRUE(rig.port.events.empty());
    EXPECT_EQ(rig.model.row_text(21).substr(9, 16 + std::string(c.command).size()),
              std::string("Neznamy prikaz: ") + c.command);
    for (std::size_t i = 0; i < c.params.size(); ++i) EXPECT_EQ(rig.interpreter.state.params[i], c.params[i]);
    EXPECT_EQ(rig.interpreter.state.pen_state, 'U');
  }
}

// Commands that give no drawable curve end at once and draw nothing: no port
// access, pen state and plot position as they were. params[2] and params[3]
// start at 90 and 10 and params[0] at 400, as an earlier command could
// leave them, so that a command that used them would draw.
struct NothingCase {
  const char* name;
  const char* command;
  std::vector<std::pair<std::size_t, double>> params_after;
};

TEST(ArcLimits, NothingIsDrawn) {
  const NothingCase cases[] = {
      {"AA with two numbers", "AA800,800;", {{0, 800}, {1, 800}, {2, 90}, {3, 10}}},
      {"AA with one number", "AA800;", {{0, 800}, {2, 90}, {3, 10}}},
      {"AA with none", "AA;", {{2, 90}, {3, 10}}},
      {"CI with none", "CI;", {{0, 400}}},
      {"AA sweep smaller than the chord angle", "AA800,800,3,10;", {{3, 10}}},
      {"AA negative sweep smaller than the chord angle takes its sign", "AA800,800,-3,10;",
       {{3, -10}}},
      {"AA sweep 0 with the default chord angle", "AA800,800,0;", {{3, 5}}},
      {"AA chord angle 0", "AA800,800,90,0;", {{3, 0}}},
      {"AA sweep and chord angle 0", "AA800,800,0,0;", {{3, 0}}},
      {"AA one chord past the bound", "AA800,800,1000001,1;", {{3, 1}}},
      {"AA quotient far past the bound", "AA800,800,1e300,1e-300;", {}},
      {"CI chord angle 0", "CI400,0;", {{1, 0}}},
      {"CI chord angle needing more chords than the bound", "CI400,0.0003;", {}},
      {"CI chord angle below where the angle stops growing", "CI400,1e-10;", {}},
      {"CI chord angle tiny and negative", "CI400,-1e-10;", {}},
      {"CI chord angle beyond the double range", "CI400,1e999;", {}},
      {"AA centre beyond the float range", "AA1e300,800,90;", {}},
      {"AA chord angle infinite in radians", "AA800,800,1e41,1e41;", {}},
      {"CI radius 2^63 steps and more", "CI4e19;", {}},
      {"CI radius beyond the float range", "CI1e300;", {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Rig rig({300, 200});
    auto& state = rig.interpreter.state;
    state.params[0] = 400;
    state.params[2] = 90;
    state.params[3] = 10;
    rig.execute(c.command);
    EXPECT_TRUE(rig.port.events.empty());
    EXPECT_EQ(state.pen_state, 'U');
    EXPECT_EQ(state.plot_x, 300.0f);
    EXPECT_EQ(state.plot_y, 200.0f);
    for (const auto& [index, value] : c.params_after) {
      SCOPED_TRACE(::testing::Message() << "params[" << index << "]");
      EXPECT_EQ(state.params[index], value);
    }
  }
}

// Chord counts that a 16-bit count would lose are drawn whole, up to the
// bound; a radius-0 arc keeps the moves short.
TEST(ArcLimits, LongArcsDrawEveryChord) {
  struct Case {
    const char* name;
    Point pen;
    const char* command;
    std::size_t chords;
  };
  const Case cases[] = {
      {"46080 chords, a full turn in 1/128 degree", {300, 200}, "AA800,800,360,0.0078125;", 46080},
      {"65540 chords, 4 in 16 bits", {200, 200}, "AA800,800,65540,1;", 65540},
      {"40000 chords clockwise", {200, 200}, "AA800,800,-40000,1;", 40000},
      {"exactly the bound", {200, 200}, "AA800,800,1000000,1;", 1000000},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Rig rig(c.pen);
    rig.execute(c.command);
    EXPECT_EQ(rig.port.moves.size(), c.chords);
    EXPECT_EQ(rig.driver.counters.pen_commands, c.chords);
    EXPECT_EQ(rig.interpreter.state.pen_state, 'D');
  }
}

// The chord count is the quotient at extended precision, truncated: where
// the decimal chord angle lies a little above its value, the quotient falls
// just below a whole number that a double division would reach (sweep 1 in
// chords of 0.1 is among the worked arcs above).
TEST(ArcPrecision, ChordCountIsTheTruncatedExtendedQuotient) {
  struct Case {
    const char* command;
    std::size_t chords;
  };
  const Case cases[] = {
      {"AA800,800,360,0.01;", 35999}, {"AA800,800,90,2.5;", 36}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.command);
    Rig rig({300, 200});
    rig.execute(c.command);
    EXPECT_EQ(rig.port.moves.size(), c.chords);
  }
}

// A full turn of 46080 chords carries the rounding of as many additions, and
// still closes within a step.
TEST(ArcPrecision, FineFullTurnCloses) {
  Rig rig({300, 200});
  rig.execute("AA800,800,360,0.0078125;");
  const Point last = at(rig.port.moves.back());
  EXPECT_LE(std::abs(last.x - 300), 1);
  EXPECT_LE(std::abs(last.y - 200), 1);
}

// Each command starts from where the one before left the pen: an arc after
// a circle starts at the circle's centre, a circle after an arc is centred
// on the arc's unrounded end.
TEST(ArcPrecision, CommandsChainThroughThePlotPosition) {
  Rig rig({300, 200});
  rig.execute("AA800,800,90;");
  rig.execute("CI400,90;");
  const auto& moves = rig.port.moves;
  ASSERT_EQ(moves.size(), 18u + 6u);
  EXPECT_EQ(moves[18], (Move{300, 300, false, 19})) << "pen up to the circle's start";
  EXPECT_EQ(at(moves[19]), (Point{200, 400}));
  EXPECT_EQ(moves.back(), (Move{200, 300, false, 24}));
  EXPECT_EQ(rig.interpreter.state.plot_x, 200.00002f);
}

}  // namespace
}  // namespace xy
