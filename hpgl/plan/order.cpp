/*
 * Gives the order with nothing rearranged, and finds where a visit leaves the pen.
 */
#include "hpgl/plan/order.h"

namespace xy::hpgl::plan {

Order file_order(const Drawing& drawing) {
  Order order(drawing.size());
  for (std::size_t i = 0; i < order.size(); ++i) order[i].stroke = static_cast<std::uint32_t>(i);
  return order;
}

StepPoint exit_point(const Drawing& drawing, const Visit& visit) {
  // Direction plays no part here: a ring ends at its starting point either way round.
  if (drawing.closed(visit.stroke)) return entry_point(drawing, visit);
  return visit.direction == Direction::kForward ? drawing.last_point(visit.stroke)
                                                : drawing.first_point(visit.stroke);
}

}  // namespace xy::hpgl::plan
