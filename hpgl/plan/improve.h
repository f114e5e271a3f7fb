#pragma once
// The improvement of a group's order after the nearest-next pass: moves
// of 2-opt (a run of strokes turned round) and Or-opt (a chain of one to
// three strokes moved elsewhere, turned round or not), each tried only
// towards the few strokes whose ends lie nearest, and made when it saves
// time. Before and after them each closed stroke is started at its best
// point between its neighbours. The work is counted, never timed: the same drawing gives the
// same plan on any machine.

#include <cstdint>
#include <span>

#include "hpgl/plan/drawing.h"
#include "hpgl/plan/order.h"

namespace xy::hpgl::plan {

// The work: a move weighed counts one, a move made what it touches of the
// path (path.h), a joint of a turned run at mixed speeds one.
struct ImprovementBounds {
  std::uint32_t neighbours = 5;               // the nearest ends tried around each end
  std::uint32_t work_per_stroke = 150;        // the work a group may take, a stroke of it,
  std::uint64_t work_per_group = 4'000'000;   // and beside that, so that small groups are finished
  std::uint32_t longest_mixed_turn = 5'000;   // strokes in a turned run where speeds differ
};

// Improves `visits` (one group, drawn from `from`; `lift` the timer
// periods of a lift and lowering) in place: the same strokes in an order
// that takes at most as long, and where any move of the kinds above could
// be found within the bounds, less.
void improve(const Drawing& drawing, StepPoint from, std::uint64_t lift, const ImprovementBounds& bounds,
             std::span<Visit> visits);

}  // namespace xy::hpgl::plan
