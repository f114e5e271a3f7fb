#pragma once
// Places of the carriage in steps (0.1 mm) from the lower left end stops,
// the size of its travel, and the box around a set of places.

#include <algorithm>
#include <cstdint>

#include "driver/port.h"

namespace xy::plotter {

// A place of the carriage in steps from the lower left end stops.
struct StepPoint {
  std::int32_t x = 0, y = 0;
  bool operator==(const StepPoint&) const = default;
};

// `n` steps of the step code in `byte` (its kStepCodeBits: 0 Y-, 1 Y+,
// 2 X-, 3 X+) from `at`, as if the travel had no end.
inline void step_place(StepPoint& at, std::uint8_t byte, std::int32_t n) {
  switch (byte & driver::kStepCodeBits) {
    case 0: at.y -= n; break;
    case driver::kDirectionBit: at.y += n; break;
    case driver::kAxisXBit: at.x -= n; break;
    default: at.x += n; break;
  }
}

// The size of the travel in steps.
struct Travel {
  std::int32_t width = 4200, height = 2970;
};

// The smallest box around a set of places.
struct StepBounds {
  bool empty = true;
  std::int32_t min_x = 0, min_y = 0, max_x = 0, max_y = 0;
  void add(StepPoint p) {
    if (empty) {
      *this = StepBounds{false, p.x, p.y, p.x, p.y};
      return;
    }
    min_x = std::min(min_x, p.x), max_x = std::max(max_x, p.x);
    min_y = std::min(min_y, p.y), max_y = std::max(max_y, p.y);
  }
};

}  // namespace xy::plotter
