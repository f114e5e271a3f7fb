// The step driver: single pulses, pen changes and the straight-line
// generator, checked byte for byte on a recording port.

#include <gtest/gtest.h>

#include <cstdlib>
#include <random>

#include "driver/driver.h"
#include "fakes/recording_port.h"

namespace xy {
namespace {

using testing::out;
using testing::RecordingPort;
using testing::wait;
using driver::kXUp;
using driver::kYDown;
constexpr std::uint8_t kPen = driver::kPenBit;
constexpr std::uint8_t kStrobe = driver::kStrobeBit;

struct LineCase {
  const char* name;
  std::uint16_t from_x, from_y, to_x, to_y;
  std::vector<std::string> pulses;
};

TEST(LineGenerator, WorkedSequences) {
  const LineCase cases[] = {
      {"shallow", 0, 0, 5, 2, {"X+", "X+", "Y+", "X+", "X+", "Y+", "X+"}},
      {"steep", 0, 0, 2, 5, {"Y+", "Y+", "X+", "Y+", "Y+", "X+", "Y+"}},
      {"diagonal alternates X first", 0, 0, 3, 3, {"X+", "Y+", "X+", "Y+", "X+", "Y+"}},
      {"backwards", 10, 10, 6, 9, {"X-", "X-", "Y-", "X-", "X-"}},
      {"two by one", 0, 0, 2, 1, {"X+", "Y+", "X+"}},
      {"vertical", 3, 3, 3, 0, {"Y-", "Y-", "Y-"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    RecordingPort port;
    driver::Driver driver(port);
    driver.drv_set_position(c.from_x, c.from_y);
    driver.drv_move_to(c.to_x, c.to_y);
    EXPECT_EQ(port.pulses(), c.pulses);
    EXPECT_EQ(driver.state().drv_x, c.to_x);
    EXPECT_EQ(driver.state().drv_y, c.to_y);
  }
}

TEST(LineGenerator, StepPulseIsByteWaitStrobeHighStrobeLow) {
  RecordingPort port;
  driver::Driver driver(port);
  driver.set_speeds(4000, 18000);
  driver.drv_pen(4);
  driver.drv_move_to(1, 0);
  driver.drv_step(driver::kYDown);
  const std::vector<testing::PortEvent> expected = {
      out(kPen), wait(18000),                                          // pen down alone, then the pen wait
      out(kPen | kXUp), wait(4000), out(kPen | kXUp | kStrobe), out(kPen | kXUp),  // X+, pen down
      out(kPen | kYDown), wait(4000), out(kPen | kYDown | kStrobe), out(kPen | kYDown),  // raw Y-
  };
  EXPECT_EQ(port.events, expected);
  EXPECT_EQ(driver.state().drv_x, 1);
  EXPECT_EQ(driver.state().drv_y, 0) << "drv_step leaves the position";
}

TEST(LineGenerator, ZeroLengthMoveRewritesThePenBitFromTheReadBack) {
  RecordingPort port;
  driver::Driver driver(port);
  driver.set_speeds(0, 18000);
  driver.drv_set_position(5, 5);
  port.write_data(driver::kXUp);  // X+ lines left on the port by an earlier pulse
  port.events.clear();
  driver.set_pen_line(driver::kPenBit);
  driver.drv_move_to(5, 5);
  EXPECT_EQ(port.events, (std::vector<testing::PortEvent>{out(driver::kPenBit | driver::kXUp), wait(18000)}));
}

TEST(LineGenerator, SetPositionTouchesNoPort) {
  RecordingPort port;
  driver::Driver driver(port);
  driver.drv_set_position(100, 200);
  EXPECT_TRUE(port.events.empty());
}

TEST(LineGenerator, WrapGoesTheLongWay) {
  RecordingPort port;
  driver::Driver driver(port);
  driver.drv_set_position(65535, 0);
  driver.drv_move_to(0, 0);
  const auto pulses = port.pulses();
  ASSERT_EQ(pulses.size(), 65535u);
  EXPECT_EQ(std::count(pulses.begin(), pulses.end(), "X-"), 65535);
}

// Over many random moves: exactly |dX| and |dY| pulses, every byte within
// bits 0-3 plus the pen, and the carriage never more than one step off the
// ideal line along the minor axis.
TEST(LineGenerator, InvariantsOverRandomMoves) {
  std::mt19937 random(4140);
  std::uniform_int_distribution<int> coordinate(0, 300);
  for (int trial = 0; trial < 500; ++trial) {
    const int x0 = coordinate(random), y0 = coordinate(random);
    const int x1 = coordinate(random), y1 = coordinate(random);
    SCOPED_TRACE(::testing::Message() << "(" << x0 << "," << y0 << ") -> (" << x1 << "," << y1 << ")");
    RecordingPort port;
    driver::Driver driver(port);
    driver.set_pen_line(trial % 2 ? driver::kPenBit : 0);
    driver.drv_set_position(static_cast<std::uint16_t>(x0), static_cast<std::uint16_t>(y0));
    driver.drv_move_to(static_cast<std::uint16_t>(x1), static_cast<std::uint16_t>(y1));
    if (x0 == x1 && y0 == y1) continue;
    int x = x0, y = y0, count_x = 0, count_y = 0;
    for (const auto& event : port.events) {
      if (event.kind != testing::PortEvent::kOut) continue;
      EXPECT_EQ(event.value & 0xF0, 0);
      EXPECT_EQ(event.value & driver::kPenBit, driver.state().pen_bits);
    }
    const double length_x = x1 - x0, length_y = y1 - y0;
    const bool major_is_x = std::abs(x1 - x0) >= std::abs(y1 - y0);
    const auto off_line = [&] {
      // Off the ideal line along the minor axis, at the major axis's place.
      return major_is_x ? std::abs(y - y0 - (x - x0) * length_y / length_x)
                        : std::abs(x - x0 - (y - y0) * length_x / length_y);
    };
    for (const auto& pulse : port.pulses()) {
      // Checked between whole steps of the major axis.
      if ((pulse[0] == 'X') == major_is_x) {
        EXPECT_LE(off_line(), 1.0);
      }
      if (pulse[0] == 'X') x += pulse[1] == '+' ? 1 : -1, ++count_x;
      else y += pulse[1] == '+' ? 1 : -1, ++count_y;
    }
    EXPECT_LE(off_line(), 1.0);
    EXPECT_EQ(count_x, std::abs(x1 - x0));
    EXPECT_EQ(count_y, std::abs(y1 - y0));
    EXPECT_EQ(x, x1);
    EXPECT_EQ(y, y1);
  }
}

}  // namespace
}  // namespace xy
