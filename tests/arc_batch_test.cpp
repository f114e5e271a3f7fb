// AA and CI through the program itself: a batch run with a port trace, the
// trace decoded as the plotter would take it, and the pen's place at every
// pen delay (each pen command, or a move of length zero) compared with the
// chord ends the commands must reach.

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "driver/port.h"

namespace xy {
namespace {

constexpr int kPenDelay = 18000;

struct PenStop {
  int x, y;
  bool pen_down;
  bool operator==(const PenStop&) const = default;
};

std::ostream& operator<<(std::ostream& out, const PenStop& s) {
  return out << "(" << s.x << ", " << s.y << (s.pen_down ? ", down)" : ", up)");
}

// Walks a trace: one step per rising strobe, in the direction of the step
// code; at every wait of the pen delay, the place and the pen bit.
std::vector<PenStop> pen_stops(const std::string& path) {
  std::ifstream trace(path);
  std::vector<PenStop> stops;
  std::string word;
  int x = 0, y = 0;
  unsigned previous = 0;
  while (trace >> word) {
    if (word == "out") {
      std::string hex;
      trace >> hex;
      const unsigned byte = static_cast<unsigned>(std::stoul(hex, nullptr, 16));
      if ((byte & driver::kStrobeBit) && !(previous & driver::kStrobeBit)) {
        switch (byte & driver::kStepCodeBits) {
          case driver::kYDown: --y; break;
          case driver::kYUp: ++y; break;
          case driver::kXDown: --x; break;
          case driver::kXUp: ++x; break;
        }
      }
      previous = byte;
    } else if (word == "wait") {
      int count = 0;
      trace >> count;
      if (count == kPenDelay) stops.push_back({x, y, (previous & driver::kPenBit) != 0});
    }
  }
  return stops;
}

TEST(ArcBatchPrecision, TraceReachesTheChordEnds) {
  const std::string trace = ::testing::TempDir() + "arcs_and_lines.trace";
  const std::string command = std::string(XY4140_BINARY) + " --batch --pace none --trace " + trace +
                              " " + XY4140_TEST_DATA + "/arcs_and_lines.hpg > /dev/null";
  ASSERT_EQ(std::system(command.c_str()), 0);
  auto stops = pen_stops(trace);
  std::remove(trace.c_str());

  // Start-up: the pen lifted at (0, 0), then the run into the Y stop, after
  // which the carriage's place counts as Y = 0.
  ASSERT_GE(stops.size(), 2u);
  const PenStop origin = stops[1];
  stops.erase(stops.begin(), stops.begin() + 2);
  for (auto& stop : stops) stop.x -= origin.x, stop.y -= origin.y;

  const std::optional<PenStop> unchecked;
  const std::vector<std::optional<PenStop>> expected = {
      // AA800,800,90,-10 from (300, 200): 9 chords clockwise.
      PenStop{300, 200, true}, PenStop{298, 183, true}, unchecked, unchecked, unchecked, unchecked,
      unchecked, unchecked, unchecked,
      PenStop{200, 100, false},  // PU at the last chord end
      // CI400,90 around (200, 200).
      PenStop{200, 200, false}, PenStop{300, 200, true}, PenStop{200, 300, true},
      PenStop{100, 200, true}, PenStop{200, 100, true}, PenStop{300, 200, false},
      // AA800,800,180,30 from (100, 200): 6 chords.
      PenStop{100, 200, true}, PenStop{113, 150, true}, unchecked, unchecked, unchecked, unchecked,
      PenStop{300, 200, false},
  };
  ASSERT_EQ(stops.size(), expected.size());
  for (std::size_t i = 0; i < expected.size(); ++i) {
    SCOPED_TRACE(::testing::Message() << "pen delay " << i + 1);
    if (expected[i]) {
      EXPECT_EQ(stops[i], *expected[i]);
    }
  }
}

}  // namespace
}  // namespace xy
