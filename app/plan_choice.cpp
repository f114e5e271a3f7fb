/*
 * Turns the optional plan, placement and start requests into one complete set of settings, filling
 * in a default for each value not given.
 */
#include "app/plan_choice.h"

namespace xy::app {

std::optional<hpgl::PlanSettings> plan_settings_of(const input::Options& options) {
  const input::PlanRequest& request = options.plan;
  // A start part way is enough on its own: with --start-at 120 and nothing else, the strokes keep
  // the file's order at scale 1.0 and rotation 0, and start_after is 120.
  if (options.dialect != input::DialectName::kHpgl || (!request.any() && !options.start_at)) return std::nullopt;
  hpgl::PlanSettings settings;
  settings.order = request.optimize ? hpgl::StrokeOrder::kPlan : hpgl::StrokeOrder::kFile;
  hpgl::plan::PlacementOptions& placement = settings.placement;
  placement.fit = request.fit;
  placement.margin = request.margin.value_or(input::kDefaultMargin);
  placement.scale = request.scale.value_or(1.0);
  placement.rotation = request.rotation.value_or(0);
  placement.offset_x = request.offset_x.value_or(0.0);
  placement.offset_y = request.offset_y.value_or(0.0);
  placement.origin = request.origin == input::DrawingOrigin::kPen ? hpgl::plan::Origin::kPen
                                                                   : hpgl::plan::Origin::kTravel;
  if (options.start_at) settings.start_after = options.start_at->value;
  return settings;
}

}  // namespace xy::app
