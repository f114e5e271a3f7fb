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
// path (path.h), a joint of a turned run at mixed speeds one, the finding
// of an end's neighbours sixteen. A drawing
// may take work_per_drawing, work_per_stroke for each of its first
// generous_strokes strokes and work_per_further_stroke for each stroke
// after those; each group takes its share by its number of strokes. So a
// drawing of some ten thousand strokes is improved until no move saves
// time, and a million strokes take about half a second more than nearest
// next: there each unit of work saves little (a fifth of a per cent of
// the time between strokes for the last twenty units a stroke).
struct ImprovementBounds {
  std::uint32_t neighbours = 5;                  // the nearest ends tried around each end
  std::uint64_t work_per_drawing = 4'000'000;
  std::uint32_t work_per_stroke = 400;
  std::uint32_t generous_strokes = 100'000;
  std::uint32_t work_per_further_stroke = 5;
  std::uint32_t longest_mixed_turn = 5'000;      // strokes in a turned run where speeds differ

  // The work a drawing of `strokes` strokes may take in all.
  std::uint64_t work_for(std::uint64_t strokes) const {
    const std::uint64_t generous = strokes < generous_strokes ? strokes : generous_strokes;
    return work_per_drawing + generous * work_per_stroke + (strokes - generous) * work_per_further_stroke;
  }
};

// Improves `visits` (one group, drawn from `from`; `lift` the timer
// periods of a lift and lowering) in place, taking at most about `work`:
// the same strokes in an order that takes at most as long, and where any
// move of the kinds above could be found within the bounds, less.
void improve(const Drawing& drawing, StepPoint from, std::uint64_t lift, const ImprovementBounds& bounds,
             std::uint64_t work, std::span<Visit> visits);

}  // namespace xy::hpgl::plan
