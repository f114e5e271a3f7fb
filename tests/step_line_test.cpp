// A straight move as runs of pulses: the runs add up to the move and
// alternate, the closed forms of its last pulse, and the deviation of the
// staircase from the straight line, against the staircase's own places.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "driver/port.h"
#include "driver/step_line.h"

namespace xy {
namespace {

using driver::StepLine;

struct Place {
  double x, y;
};

// The places the staircase of `line` passes, major axis as x, from (0, 0).
std::vector<Place> places_of(const StepLine& line) {
  std::vector<Place> places = {{0, 0}};
  line.for_each_run([&](std::uint8_t byte, std::uint32_t pulses) {
    for (std::uint32_t i = 0; i < pulses; ++i) {
      Place next = places.back();
      (byte == line.major_byte ? next.x : next.y) += 1;
      places.push_back(next);
    }
  });
  return places;
}

StepLine line_of(std::uint16_t major, std::uint16_t minor, std::uint16_t first_error) {
  StepLine line;
  line.major_byte = driver::kXUp;
  line.minor_byte = driver::kYUp;
  line.major = major;
  line.minor = minor;
  line.first_error = first_error;
  return line;
}

// Every move of up to 40 steps, with the driver's first error term and the
// two extreme ones.
std::vector<StepLine> small_lines() {
  std::vector<StepLine> lines;
  for (std::uint16_t major = 1; major <= 40; ++major)
    for (std::uint16_t minor = 0; minor <= major; ++minor)
      for (const std::uint16_t first_error :
           {static_cast<std::uint16_t>((major - 1) >> 1), std::uint16_t{0},
            static_cast<std::uint16_t>(major - 1)})
        lines.push_back(line_of(major, minor, first_error));
  return lines;
}

TEST(StepLine, RunsMakeTheMoveStartingWithAMajorStep) {
  for (const StepLine& line : small_lines()) {
    SCOPED_TRACE(::testing::Message() << "major " << line.major << ", minor " << line.minor
                                      << ", first error " << line.first_error);
    std::uint32_t majors = 0, minors = 0;
    std::vector<std::uint8_t> bytes;
    line.for_each_run([&](std::uint8_t byte, std::uint32_t pulses) {
      ASSERT_GT(pulses, 0u);
      if (byte == line.minor_byte) {
        EXPECT_EQ(pulses, 1u) << "a minor step comes alone";
        ++minors;
      } else {
        majors += pulses;
      }
      if (!bytes.empty()) {
        EXPECT_NE(bytes.back(), byte) << "runs alternate";
      }
      bytes.push_back(byte);
    });
    EXPECT_EQ(majors, line.major);
    EXPECT_EQ(minors, line.minor);
    EXPECT_EQ(bytes.front(), line.major_byte);
    EXPECT_EQ(bytes.back(), line.last_byte());
    EXPECT_EQ(line.ends_with_minor_step(), bytes.back() == line.minor_byte);
  }
}

// The farthest place of the staircase from the segment between its ends.
double farthest_place(const StepLine& line) {
  const double major = line.major, minor = line.minor;
  const double length = std::hypot(major, minor);
  double farthest = 0;
  for (const Place& p : places_of(line)) {
    const double along = (p.x * major + p.y * minor) / length;
    const double distance = along < 0        ? std::hypot(p.x, p.y)
                            : along > length ? std::hypot(p.x - major, p.y - minor)
                                             : std::abs(p.x * minor - p.y * major) / length;
    farthest = std::max(farthest, distance);
  }
  return farthest;
}

TEST(StepLine, DeviationIsTheFarthestPlaceOfTheStaircase) {
  std::vector<StepLine> lines = small_lines();
  // Long moves of the slopes that stray most, and the longest one.
  for (const auto& [major, minor] : std::vector<std::pair<std::uint16_t, std::uint16_t>>{
           {1000, 999}, {1000, 500}, {4096, 4095}, {65535, 65534}, {65535, 1}, {65535, 32768}})
    lines.push_back(line_of(major, minor, static_cast<std::uint16_t>((major - 1) >> 1)));
  for (const StepLine& line : lines) {
    SCOPED_TRACE(::testing::Message() << "major " << line.major << ", minor " << line.minor
                                      << ", first error " << line.first_error);
    EXPECT_NEAR(line.deviation(), farthest_place(line), 1e-9);
  }
}

}  // namespace
}  // namespace xy
