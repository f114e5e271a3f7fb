#pragma once
// The nearest stroke next: from where the pen stands, the stroke whose
// first point costs the least time to reach, then from where it ends the
// next, until the group is drawn. A stroke may be drawn backwards: its
// last point is as good a start as its first. A closed stroke starts at its
// first point here; the improvement chooses another (improve.h).

#include <cstdint>
#include <span>

#include "hpgl/plan/drawing.h"
#include "hpgl/plan/order.h"

namespace xy::hpgl::plan {

// Appends the strokes of `group` (all of one pen on one page) to `order`
// nearest next, from `at`, which it leaves where the last of them ends.
// `lift` is the timer periods of a lift and lowering. Ties go to the
// stroke whose first point comes first in the Z order of the plane (the
// bits of x and y interleaved), then to the one first in the file, and a
// stroke's first point before its last.
void append_nearest_next(const Drawing& drawing, std::span<const std::uint32_t> group, std::uint64_t lift,
                         StepPoint& at, Order& order);

}  // namespace xy::hpgl::plan
