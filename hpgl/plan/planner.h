#pragma once
// The plan of a drawing: its strokes in the order that keeps the plotter
// busy the least time, grouped so that the operator changes each pen once
// a page (planner.cpp tells how).

#include <cstdint>
#include <optional>

#include "hpgl/plan/drawing.h"
#include "hpgl/plan/figures.h"
#include "hpgl/plan/improve.h"
#include "hpgl/plan/order.h"

namespace xy::hpgl::plan {

struct PlanOptions {
  // Where the run begins. A resumed run plans again and must find the same
  // plan: give what the first run was given, never the carriage's chance
  // place.
  RunStart start;
  ImprovementBounds improvement;
  // Where the carriage goes after the last stroke (the file's own parking
  // place), when it goes anywhere: that move counts in every order's time,
  // so that the plan is never slower than the file's order to the end.
  std::optional<StepPoint> park;
};

// Which order the plan is.
enum class PlanSource {
  kImproved,   // nearest next, then improved: the usual case
  kNearest,    // the plain nearest-next order: the improved one was not as good in one of its figures
  kFileOrder,  // the file's own order, pen by pen, where neither of those was as quick
};

struct Plan {
  Order order;            // every stroke of the drawing once
  PlanSource source = PlanSource::kImproved;
  Figures planned;        // of `order`
  Figures nearest;        // of the plain nearest-next order
  Figures file_order;     // of the drawing's own order, pens as the file changes them
};

// The plan of `drawing`. It depends only on the drawing and the options.
Plan plan(const Drawing& drawing, const PlanOptions& options);

// The plain nearest-next order that the plan's pen-up travel is never
// longer than: page by page and pen by pen as the plan, each stroke from
// the end nearest in time to where the pen stands, no closed stroke
// started elsewhere than at its first point, no improvement.
Order nearest_next_order(const Drawing& drawing, const RunStart& start);

}  // namespace xy::hpgl::plan
