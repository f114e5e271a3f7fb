#pragma once
// A placed drawing cut to the travel: what lies on the travel is drawn,
// what lies off it is not, and the strokes that lost a part are counted
// for the operator's warning.

#include <cstdint>

#include "hpgl/plan/drawing.h"
#include "hpgl/plan/placement.h"

namespace xy::hpgl::plan {

struct ClipCounts {
  std::uint64_t cut = 0;      // strokes partly off the travel: their parts on it are kept
  std::uint64_t dropped = 0;  // strokes wholly off it
};

// The parts of `drawing`'s strokes on `travel` (0 to its width and height,
// both included), each a stroke of its own with the style of the stroke it
// is part of; a point where a segment crosses the edge is rounded to the
// nearest step on the edge.
Drawing clip_to_travel(const Drawing& drawing, TravelSize travel, ClipCounts& counts);

}  // namespace xy::hpgl::plan
