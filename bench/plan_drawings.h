#pragma once
// Large drawings for the planner's benchmarks, the same for the same count
// and seed, on an A3 travel (4200 x 2970 steps):
//   - lettering: lines of characters of two to five short strokes each,
//     one line after another, as plots of text and labels come from the
//     generators (near strokes near in the file);
//   - scattered: short random polylines all over the travel in a random
//     order, the worst case for the memory's caches.

#include <algorithm>
#include <cstdint>

#include "hpgl/plan/drawing.h"

namespace xy::bench {

class BenchRandom {
 public:
  explicit BenchRandom(std::uint64_t seed) : state_(seed * 0x9E3779B97F4A7C15ull + 1) {}
  std::int32_t below(std::uint32_t bound) {
    state_ ^= state_ << 13, state_ ^= state_ >> 7, state_ ^= state_ << 17;
    return static_cast<std::int32_t>(state_ % bound);
  }

 private:
  std::uint64_t state_;
};

inline xy::hpgl::plan::Drawing lettering(std::uint32_t count, std::uint64_t seed = 1) {
  BenchRandom random(seed);
  xy::hpgl::plan::Drawing drawing;
  drawing.reserve(count, count * 2u);
  std::int32_t x = 0, y = 2900;
  for (std::uint32_t i = 0; i < count;) {
    const std::int32_t strokes = 2 + random.below(4);
    for (std::int32_t s = 0; s < strokes && i < count; ++s, ++i) {
      drawing.begin_stroke({1 + static_cast<std::int32_t>(i * 4 / count), 4000, 1});
      const xy::hpgl::plan::StepPoint from{x + random.below(20), y + random.below(30)};
      drawing.add_point(from);
      drawing.add_point({std::clamp(from.x + random.below(31) - 15, 0, 4200),
                         std::clamp(from.y + random.below(61) - 30, 0, 2970)});
      drawing.end_stroke();
    }
    x += 30;
    if (x > 4150) x = 0, y = y > 60 ? y - 45 : 2900;
  }
  return drawing;
}

inline xy::hpgl::plan::Drawing scattered(std::uint32_t count, std::uint64_t seed = 1) {
  BenchRandom random(seed);
  xy::hpgl::plan::Drawing drawing;
  drawing.reserve(count, count * 3u);
  for (std::uint32_t i = 0; i < count; ++i) {
    drawing.begin_stroke({1 + static_cast<std::int32_t>(i * 4 / count), 4000, 1});
    xy::hpgl::plan::StepPoint at{random.below(4200), random.below(2970)};
    drawing.add_point(at);
    const std::int32_t corners = 1 + random.below(3);
    for (std::int32_t c = 0; c < corners; ++c) {
      at.x = std::clamp(at.x + random.below(61) - 30, 0, 4200);
      at.y = std::clamp(at.y + random.below(61) - 30, 0, 2970);
      drawing.add_point(at);
    }
    drawing.end_stroke();
  }
  return drawing;
}

}  // namespace xy::bench
