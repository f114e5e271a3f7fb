// The stroke font renderer: glyph moves through the character matrix in
// both mappings, the cell advance, carriage return, backspace overstrike and
// the codes without a glyph, checked move for move on a recording port.

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <utility>
#include <vector>

#include "driver/driver.h"
#include "fakes/driver_rig.h"
#include "fakes/move_trace.h"
#include "fakes/recording_port.h"

namespace xy {
namespace {

using testing::Move;
using testing::move_events;
using testing::RecordingPort;

constexpr bool kUp = false;
constexpr bool kDown = true;
// The two delays differ on purpose: a recorded wait of 18000 can only be the pen delay and one of
// 4000 the step delay, which the last test of this file relies on to count pen waits.
constexpr testing::MoveTiming kTiming{4000, 18000};

// No matrix is set here, so the tests run on the rig's own factors, three steps to a glyph unit
// both across and up. A test that wants others calls drv_set_char_matrix before it draws.
struct Plotter : testing::DriverRig {
  explicit Plotter(std::uint16_t x, std::uint16_t y, std::uint16_t text_mode = 0)
      : DriverRig({kTiming.step_delay, kTiming.pen_delay}, text_mode, x, y) {}
  void draw(const std::vector<int>& codes) {
    // The codes are kept as int so that a table can hold 193 and -63 alike. The cast makes them
    // 0x00C1 and 0xFFC1, two different 16-bit values with the same low byte.
    for (const int code : codes) driver.drv_draw_char(static_cast<std::int16_t>(code));
  }
};

// Every step position reached with the pen down, and every place the pen
// went down: what the pen leaves on the paper.
std::set<std::pair<int, int>> inked(const RecordingPort& port, int x, int y) {
  // The caller passes the position at which the recording began, since the port's bytes carry only
  // relative steps. A wrong start would shift the whole set.
  std::set<std::pair<int, int>> points;
  std::uint8_t previous = 0;
  for (const auto& event : port.events) {
    if (event.kind != testing::PortEvent::kOut) continue;
    const auto byte = static_cast<std::uint8_t>(event.value);
    // A step counts on the rising edge of the strobe, so a strobe held over several bytes is one
    // step. Starting with previous = 0 lets the very first byte be a step. The mask wraps a place
    // the way 16-bit positions do: 0 less 1 becomes 65535.
    if ((byte & driver::kStrobeBit) && !(previous & driver::kStrobeBit)) {
      const int delta = (byte & driver::kDirectionBit) ? 1 : -1;
      if (byte & driver::kAxisXBit)
        x = (x + delta) & 0xFFFF;
      else
        y = (y + delta) & 0xFFFF;
    }
    // Done for a byte with or without a strobe, after the step is applied. That way a pen lowered
    // on the spot leaves its dot, and a step is noted at the place it reaches. Repeated places
    // fall together in the set.
    if (byte & driver::kPenBit) points.insert({x, y});
    previous = byte;
  }
  return points;
}

struct CharCase {
  const char* name;
  std::uint16_t text_mode;
  std::vector<int> codes;
  std::vector<Move> moves;  // from the driver at (100, 200), pen up before
};

// Each case starts a fresh plotter and compares the whole event list, so an extra step, a missing
// wait or a wrong pen bit fails it as much as a wrong end point.
TEST(StrokeFont, CharactersMoveAsTheirGlyphsSay) {
  // Upright, glyph point (gx, gy) lies at (100 + 3gx, 200 + 3gy). The apex (2, 7) gives (106,
  // 221), and the last move goes six units across to the next origin, 100 + 18 = 118.
  const std::vector<Move> normal_a = {{100, 203, kUp},   {106, 221, kDown}, {112, 203, kDown},
                                      {103, 212, kUp},   {109, 212, kDown}, {118, 200, kUp}};
  // Turned, height runs towards -X and the line towards +Y, so a point lies at (100 - 3gy, 200 +
  // 3gx). The same apex (2, 7) gives (79, 206), and the advance ends at (100, 218).
  const std::vector<Move> turned_a = {{97, 200, kUp},   {79, 206, kDown}, {97, 212, kDown},
                                      {88, 203, kUp},   {88, 209, kDown}, {100, 218, kUp}};
  // Bit 7 is dropped to choose a glyph or a carriage return, as 193 - 128 = 65 and 141 - 128 = 13
  // show, but not to recognize a backspace: 136 would be 8 and still advances one cell. A space
  // differs from a blank cell in that it has pen-up moves of its own before the advance.
  const CharCase cases[] = {
      {"A upright", 0, {'A'}, normal_a},
      {"A turned", 1, {'A'}, turned_a},
      {"any nonzero text_mode turns", 0x100, {'A'}, turned_a},
      {"193 is A with bit 7 dropped", 0, {193}, normal_a},
      {"a negative 16-bit character uses its low byte", 0, {-63}, normal_a},
      {"space", 0, {' '}, {{100, 203, kUp}, {100, 200, kUp}, {118, 200, kUp}}},
      {"exclamation mark ends on a dot",
       0,
       {'!'},
       {{100, 203, kUp}, {106, 221, kUp}, {106, 209, kDown}, {106, 203, kUp}, {106, 203, kDown},
        {118, 200, kUp}}},
      {"line feed is a blank cell", 0, {10}, {{118, 200, kUp}}},
      {"tab is a blank cell", 0, {9}, {{118, 200, kUp}}},
      {"NUL is a blank cell", 0, {0}, {{118, 200, kUp}}},
      {"15 is a blank cell", 0, {15}, {{118, 200, kUp}}},
      {"136 is a blank cell, not a backspace", 0, {136}, {{118, 200, kUp}}},
      {"blank cell turned", 1, {12}, {{100, 218, kUp}}},
      {"carriage return upright", 0, {13}, {{0, 176, kUp}}},
      {"carriage return turned", 1, {13}, {{124, 0, kUp}}},
      {"141 is a carriage return", 0, {141}, {{0, 176, kUp}}},
      {"a backspace alone moves nothing", 0, {8}, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Plotter plotter(100, 200, c.text_mode);
    plotter.draw(c.codes);
    EXPECT_EQ(plotter.port.events, move_events(100, 200, c.moves, kTiming));
  }
}

// A carriage return travels with the pen line as it stands instead of lifting it. With the line
// set down beforehand, the whole way to the next line is expected as a pen-down move.
TEST(StrokeFont, CarriageReturnKeepsThePenLineItFinds) {
  Plotter plotter(100, 200);
  plotter.driver.set_pen_line(driver::kPenBit);  // no character came before
  plotter.draw({13});
  EXPECT_EQ(plotter.port.events, move_events(100, 200, {{0, 176, kDown}}, kTiming));
}

TEST(StrokeFont, CarriageReturnGoesOneLinePitchFromTheCellOrigin) {
  // The text "AB" then a carriage return: the line starts again at X = 0,
  // 8 units of height below the cell of B, not below the pen.
  Plotter plotter(100, 200);
  // Upright, the two cells leave the driver at (136, 200), and the return goes to X = 0 and 8 x 3
  // = 24 steps down, 200 - 24 = 176. Turned, the pitch runs towards +X instead, 100 + 24 = 124,
  // and it is Y that goes back to 0.
  plotter.draw({'A', 'B', 13});
  EXPECT_EQ(plotter.driver.state().drv_x, 0);
  EXPECT_EQ(plotter.driver.state().drv_y, 176);
  Plotter turned(100, 200, 1);
  turned.draw({'A', 'B', 13});
  EXPECT_EQ(turned.driver.state().drv_x, 124);
  EXPECT_EQ(turned.driver.state().drv_y, 0);
}

// Positions are unsigned 16-bit numbers, so going below zero comes out at the top: 10 - 24 = -14
// is 65522, and 2 - 3 = -1 is 65535. The advance then brings the turned driver back to X = 2.
TEST(StrokeFont, PositionsWrapAtSixteenBits) {
  Plotter upright(5, 10);
  upright.draw({13});  // 24 steps below Y = 10
  EXPECT_EQ(upright.port.events, move_events(5, 10, {{0, 65522, kUp}}, kTiming));

  Plotter turned(2, 0, 1);
  turned.draw({'.'});  // the dot at (2, 1) lies 3 steps in -X of the origin
  EXPECT_EQ(turned.driver.state().drv_x, 2);
  EXPECT_EQ(turned.driver.state().drv_y, 18);
  EXPECT_TRUE(inked(turned.port, 2, 0).count({65535, 6}));
}

// The ink of A and of B, each drawn alone from the same start, is joined into one set.
// Overstriking must leave exactly that set, so a return to A's origin with the pen down would show
// up as extra points.
TEST(StrokeFont, BackspaceDrawsTheNextCharacterOverThePrevious) {
  Plotter a(100, 200);
  a.draw({'A'});
  Plotter b(100, 200);
  b.draw({'B'});
  auto both = inked(a.port, 100, 200);
  const auto b_points = inked(b.port, 100, 200);
  both.insert(b_points.begin(), b_points.end());

  struct Case {
    const char* name;
    std::vector<int> codes;
  };
  const Case cases[] = {
      {"one backspace", {'A', 8, 'B'}},
      {"two backspaces act as one", {'A', 8, 8, 'B'}},
  };
  // The second backspace must not go back a further cell. Once B is drawn the overstrike state is
  // 0 again, so that the character after it advances normally.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Plotter plotter(100, 200);
    plotter.draw(c.codes);
    EXPECT_EQ(inked(plotter.port, 100, 200), both);
    EXPECT_EQ(plotter.driver.state().drv_x, 118) << "B's cell is A's";
    EXPECT_EQ(plotter.driver.state().drv_y, 200);
    EXPECT_EQ(plotter.driver.state().overstrike, 0);
  }
}

// B is drawn over A and ends at 118, which is where C must begin, ending at 136. Were the
// backspace still in force, C would land on the cell at 100 too.
TEST(StrokeFont, BackspaceHoldsOnlyTheNextCell) {
  Plotter plotter(100, 200);
  plotter.draw({'A', 8, 'B', 'C'});
  EXPECT_EQ(plotter.driver.state().char_origin_x, 118) << "C starts a cell of its own";
  EXPECT_EQ(plotter.driver.state().drv_x, 136);
}

// Only the low eight bits of a factor count: 259 - 256 = 3, 256 and 512 give 0, and 771 - 768 = 3.
// Both cases thus equal the rig's own factors, which the reference uses. The carriage return is in
// the text because its line pitch depends on the factors as well.
TEST(StrokeFont, FactorsActAsUnsignedEightBitNumbers) {
  struct Case {
    const char* name;
    std::uint16_t m11, m12, m21, m22;
  };
  const Case cases[] = {
      {"259 acts as 3", 259, 0, 0, 3},
      {"all four wrap", 259, 256, 512, 771},
  };
  Plotter reference(100, 200);
  reference.draw({'A', 'g', 13});
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Plotter plotter(100, 200);
    plotter.driver.drv_set_char_matrix(c.m11, c.m12, c.m21, c.m22);
    plotter.draw({'A', 'g', 13});
    EXPECT_EQ(plotter.port.events, reference.port.events);
  }
}

TEST(StrokeFont, TheMatrixScalesAndShearsTheGlyph) {
  // Factors 2, 1, 1, 4: a unit of height adds one step along the line, a
  // unit across one step of height.
  struct Case {
    const char* name;
    std::uint16_t text_mode;
    std::vector<Move> moves;
  };
  // Upright, a point lies at (100 + 2gx + gy, 200 + gx + 4gy), so the apex (2, 7) is (111, 230).
  // Turned, the same two sums change places and the height is subtracted: (100 - 30, 200 + 11) =
  // (70, 211). The advance of six units is sheared too, ending upright at (112, 206).
  const Case cases[] = {
      {"upright", 0,
       {{101, 204, kUp}, {111, 230, kDown}, {109, 208, kDown},
        {106, 217, kUp}, {110, 219, kDown}, {112, 206, kUp}}},
      {"turned", 1,
       {{96, 201, kUp}, {70, 211, kDown}, {92, 209, kDown},
        {83, 206, kUp}, {81, 210, kDown}, {94, 212, kUp}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Plotter plotter(100, 200, c.text_mode);
    plotter.driver.drv_set_char_matrix(2, 1, 1, 4);
    plotter.draw({'A'});
    EXPECT_EQ(plotter.port.events, move_events(100, 200, c.moves, kTiming));
  }
}

TEST(StrokeFont, EveryCharacterStaysInItsCellAndEndsAtTheNextOrigin) {
  for (const std::uint16_t text_mode : {0, 1}) {
    for (int code = 0; code <= 255; ++code) {
      // A backspace does not advance and 13 and 141 go to a new line, so the end position checked
      // below does not hold for them. Code 136 stays in, as a blank cell.
      if (code == 8 || (code & 0x7F) == 13) continue;
      SCOPED_TRACE("code " + std::to_string(code) + (text_mode ? " turned" : " upright"));
      Plotter plotter(1000, 1000, text_mode);
      plotter.draw({code});
      const auto& state = plotter.driver.state();
      EXPECT_EQ(state.drv_x, text_mode ? 1000 : 1018);
      EXPECT_EQ(state.drv_y, text_mode ? 1018 : 1000);
      EXPECT_EQ(state.pen_bits, 0);
      const auto ink = inked(plotter.port, 1000, 1000);
      const int glyph_code = code & 0x7F;
      EXPECT_EQ(!ink.empty(), glyph_code >= 16 && glyph_code != ' ') << "codes below 16 are blank";
      for (const auto& [x, y] : ink) {
        // Glyph x 0 to 4 and y 0 to 7, three steps a unit.
        const int across = text_mode ? y - 1000 : x - 1000;
        // Turned text grows towards smaller X, hence the reversed difference. Starting at 1000
        // keeps all the positions clear of the 16-bit wrap, so these plain subtractions hold.
        const int up = text_mode ? 1000 - x : y - 1000;
        EXPECT_TRUE(across >= 0 && across <= 12 && up >= 0 && up <= 21)
            << "ink at " << x << ", " << y;
      }
    }
  }
}

// The strokes of A change the pen along with a move and wait only the step delay. The dot of '!'
// lowers the pen without moving, and that alone must wait for the pen.
TEST(StrokeFont, OnlyADotWaitsThePenDelay) {
  Plotter plotter(100, 200);
  plotter.draw({'A', '!'});
  int pen_waits = 0;
  for (const auto& event : plotter.port.events)
    if (event.kind == testing::PortEvent::kWait && event.value == kTiming.pen_delay) ++pen_waits;
  EXPECT_EQ(pen_waits, 1) << "the dot of '!'";
}

}  // namespace
}  // namespace xy
