// The plan stage's reading of a drawing: the hpgl dialect through the
// whole file with the stroke collector as its pen motion, the strokes
// placed and rounded, cut to the travel and ordered; and the first run's
// start part way.

#include <algorithm>
#include <utility>

#include "hpgl/plan/clip.h"
#include "hpgl/plan/cost.h"
#include "hpgl/plan/planner.h"
#include "hpgl/plan_stage.h"
#include "system/signals.h"

namespace xy::hpgl {
namespace {

// The most steps the driver can count: the travel the strokes are cut to
// never passes it.
constexpr std::int32_t kMostSteps = 65535;

plan::TravelSize travel_size(const hpgl::TravelSteps& travel) {
  return {std::min(travel.width, kMostSteps), std::min(travel.height, kMostSteps)};
}

plan::StepPoint held_on(plan::StepPoint at, plan::TravelSize travel) {
  return {std::clamp(at.x, 0, travel.width), std::clamp(at.y, 0, travel.height)};
}

}  // namespace

void PlanStage::read_drawing() {
  auto planned = std::make_shared<PlannedDrawing>();
  bool stopped = false;
  try {
    while (!stopped && hpgl_.next_command()) {
      hpgl_.execute_command();
      // A stop signal is acted on at the run's next checkpoint, with
      // nothing planned: the rest of the file is not read for it.
      stopped = system::stop_requested();
    }
  } catch (const RunFailure& failure) {
    planned->failure = failure;
  }
  hpgl_.end_run();
  const plan::TravelSize travel = travel_size(hpgl_.travel);
  const plan::Placement placement(settings.placement, collector_.bounds(), travel, origin_pen_);
  plan::ClipCounts counts;
  planned->drawing = plan::clip_to_travel(collector_.placed(placement), travel, counts);
  planned->off_travel = {collector_.size() - counts.cut - counts.dropped, counts.cut, counts.dropped};
  const StrokeCollector::Place park = collector_.last_place();
  planned->park = held_on(placement.place({park.x, park.y}), travel);
  collector_.clear();
  if (!stopped) order_strokes(*planned);
  if (planned->off_travel.any()) report_->messages.push_back(off_travel_warning(planned->off_travel));
  planned_ = std::move(planned);
}

void PlanStage::order_strokes(PlannedDrawing& planned) const {
  // From the travel's origin with pen 1 in, wherever the carriage stands:
  // a run that goes on with --start-at must find the same plan.
  const plan::RunStart start;
  switch (settings.order) {
    case StrokeOrder::kPlan: {
      plan::Plan made = plan::plan(planned.drawing, {start, {}, planned.park});
      planned.order = std::move(made.order);
      planned.planned = made.planned;
      planned.file_order = made.file_order;
      return;
    }
    case StrokeOrder::kNearestNext:
      planned.order = plan::nearest_next_order(planned.drawing, start);
      break;
    case StrokeOrder::kFile:
      planned.order = plan::file_order(planned.drawing);
      break;
  }
  planned.planned = plan::figures_of(planned.drawing, planned.order, start, planned.park);
  planned.file_order = settings.order == StrokeOrder::kFile ? planned.planned
                                                             : plan::figures_of(planned.drawing,
                                                                                plan::file_order(planned.drawing),
                                                                                start, planned.park);
}

bool PlanStage::skip_to_start() {
  const plan::Order& order = planned_->order;
  if (skip_ >= order.size()) {
    report_->messages.push_back("the start is behind the drawing's last stroke (it has " +
                                std::to_string(order.size()) + "): nothing drawn");
    next_ = done_ = order.size();
    return false;
  }
  next_ = done_ = skip_;
  const plan::Drawing& drawing = planned_->drawing;
  // The operator has the pen of the run that stopped in, unless it never
  // changed: pen 1, which every run starts with.
  for (std::size_t i = 0; i <= skip_ && !ask_first_pen_; ++i)
    ask_first_pen_ = drawing.style(order[i].stroke).pen != pen_in_;
  page_ = drawing.style(order[skip_].stroke).page;  // that paper is in
  return true;
}

}  // namespace xy::hpgl
