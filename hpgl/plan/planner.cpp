// The planner: the order a drawing's strokes are drawn in.
//
// The model. A drawing is a set of strokes: pen-down runs between two
// lifts, as whole steps on the plotter, each with its pen, its speed and
// its page. What the plan may change is what happens between them: where
// the pen is lifted, the pen-up move, and where it is lowered again. The
// ink is never changed: a stroke is drawn whole, forward or backward, and
// a closed one may start at any of its points, which gives the same
// pen-down segments in every case.
//
// Why the plotter's time. This plotter steps its axes one after the other,
// each pulse one wait of the step delay, so a pen-up move of dx, dy steps
// takes (|dx| + |dy|) waits, not the straight distance; and every lift
// costs two pen delays (18,000 timer periods each after the start-up, the
// time of about nine steps), which a stroke that begins where the last
// ended does not pay. Planning by distance would trade a lift for a short
// hop the wrong way; planning by the time the driver will spend
// (cost.h) makes the figures the operator is shown the ones minimised.
//
// The method. Pages come in their order and on each page the pens in the
// order of their first use (groups.h), so each pen is asked for once a
// page; the plan orders the strokes within a group. Nearest next first
// (greedy.h, on a k-d tree over the strokes' ends: n log n): from where the
// pen stands, the stroke that costs the least time to reach, drawn from
// that end. Then the improvement (improve.h) works on that order: each
// closed stroke started at its best point between its neighbours, 2-opt
// and Or-opt moves towards each end's few nearest ends made while they
// save time, and the closed strokes' starts chosen again.
//
// Bounded work. The improvement's work is counted, never timed: moves
// weighed, what the moves made touch, neighbours found. A drawing may take
// a fixed amount, a generous amount a stroke for its first hundred
// thousand strokes and a little for each stroke beyond, shared among its
// groups by their sizes (improve.h). So the plan depends on the drawing
// and the options alone, not on the machine or the wall clock: a plot
// stopped after stroke N is resumed by planning again and skipping N
// strokes.
//
// The guarantees. Among the improved order, the plain nearest-next order
// and the file's order taken pen by pen, the plan is the first whose
// pen-up travel (the straight lines the SVG legend sums) is not longer
// than the plain nearest-next order's and whose time is not longer than
// the file's order pen by pen. The time of each counts the move after its
// last stroke to where the file leaves the carriage: an order that ends
// far from there pays for the way back. The improved order starts from
// the plain nearest-next order and only ever saves time, so it almost
// always is the plan; the choice makes the two guarantees hold by
// construction, whatever the drawing. Where no candidate holds both (a
// file whose own order is quick and whose nearest-next order is not), the
// pen-up travel's guarantee is kept: the improved order where it is
// quicker and its travel no longer, else the plain nearest-next order.

#include "hpgl/plan/planner.h"

#include <span>

#include "hpgl/plan/cost.h"
#include "hpgl/plan/greedy.h"
#include "hpgl/plan/groups.h"

namespace xy::hpgl::plan {
namespace {

std::span<const std::uint32_t> members_of(const Grouping& grouping, const Group& group) {
  return {grouping.members.data() + group.begin, group.size()};
}

Order nearest_next(const Drawing& drawing, const Grouping& grouping, const RunStart& start) {
  Order order;
  order.reserve(drawing.size());
  StepPoint at = start.at;
  for (const Group& group : grouping.groups)
    append_nearest_next(drawing, members_of(grouping, group), lift_periods(start.pen_delay), at, order);
  return order;
}

// Each group's nearest-next visits improved in turn, each group drawn on
// from where the improved one before it ends.
Order improved(const Drawing& drawing, const Grouping& grouping, Order order, const PlanOptions& options) {
  StepPoint at = options.start.at;
  const std::uint64_t lift = lift_periods(options.start.pen_delay);
  const double work_a_stroke =
      static_cast<double>(options.improvement.work_for(drawing.size())) / static_cast<double>(drawing.size());
  for (const Group& group : grouping.groups) {
    const std::span<Visit> visits(order.data() + group.begin, group.size());
    const auto work = static_cast<std::uint64_t>(work_a_stroke * static_cast<double>(group.size()));
    improve(drawing, at, lift, options.improvement, work, visits);
    at = exit_point(drawing, visits.back());
  }
  return order;
}

Order file_order_by_pen(const Grouping& grouping) {
  Order order(grouping.members.size());
  for (std::size_t i = 0; i < order.size(); ++i) order[i].stroke = grouping.members[i];
  return order;
}

// True when the drawing's own order asks for each pen once a page: then
// it is its order pen by pen.
bool pen_by_pen(const Drawing& drawing, const Grouping& grouping) {
  std::size_t runs = 0;
  for (std::size_t s = 0; s < drawing.size(); ++s) {
    const StrokeStyle& style = drawing.style(s);
    if (s == 0 || style.pen != drawing.style(s - 1).pen || style.page != drawing.style(s - 1).page) ++runs;
  }
  return runs == grouping.groups.size();
}

bool holds(const Figures& figures, const Figures& nearest, const Figures& by_pen) {
  return figures.pen_up_travel <= nearest.pen_up_travel && figures.plotting_periods() <= by_pen.plotting_periods();
}

}  // namespace

Order nearest_next_order(const Drawing& drawing, const RunStart& start) {
  return nearest_next(drawing, group_strokes(drawing), start);
}

Plan plan(const Drawing& drawing, const PlanOptions& options) {
  const RunStart& start = options.start;
  Plan result;
  const std::optional<StepPoint> park = options.park;
  result.file_order = figures_of(drawing, file_order(drawing), start, park);
  const Grouping grouping = group_strokes(drawing);
  Order nearest = nearest_next(drawing, grouping, start);
  result.nearest = figures_of_reordered(drawing, nearest, start, park, result.file_order);
  Order by_pen = file_order_by_pen(grouping);
  const Figures by_pen_figures =
      pen_by_pen(drawing, grouping) ? result.file_order
                                     : figures_of_reordered(drawing, by_pen, start, park, result.file_order);

  Order best = improved(drawing, grouping, nearest, options);
  const Figures best_figures = figures_of_reordered(drawing, best, start, park, result.file_order);
  if (holds(best_figures, result.nearest, by_pen_figures)) {
    result.order = std::move(best), result.planned = best_figures, result.source = PlanSource::kImproved;
  } else if (holds(result.nearest, result.nearest, by_pen_figures)) {
    result.order = std::move(nearest), result.planned = result.nearest, result.source = PlanSource::kNearest;
  } else if (holds(by_pen_figures, result.nearest, by_pen_figures)) {
    result.order = std::move(by_pen), result.planned = by_pen_figures, result.source = PlanSource::kFileOrder;
  } else if (best_figures.pen_up_travel <= result.nearest.pen_up_travel &&
             best_figures.plotting_periods() <= result.nearest.plotting_periods()) {
    result.order = std::move(best), result.planned = best_figures, result.source = PlanSource::kImproved;
  } else {
    result.order = std::move(nearest), result.planned = result.nearest, result.source = PlanSource::kNearest;
  }
  return result;
}

}  // namespace xy::hpgl::plan
