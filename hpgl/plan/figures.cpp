#include "hpgl/plan/figures.h"

#include <cmath>
#include <optional>

#include "hpgl/plan/cost.h"

namespace xy::hpgl::plan {
namespace {

double distance(StepPoint a, StepPoint b) {
  const double dx = static_cast<double>(a.x) - b.x, dy = static_cast<double>(a.y) - b.y;
  return std::sqrt(dx * dx + dy * dy);
}

std::uint64_t pen_down_pulses(const Drawing& drawing, const Visit& visit) {
  std::uint64_t pulses = 0;
  std::optional<StepPoint> last;
  for_each_point(drawing, visit, [&](StepPoint at) {
    if (last) pulses += pulses_between(*last, at);
    last = at;
  });
  return pulses;
}

}  // namespace

Figures figures_of(const Drawing& drawing, const Order& order, const RunStart& start) {
  Figures figures;
  StepPoint at = start.at;
  std::int32_t pen = start.pen;
  std::optional<StrokeStyle> last;
  for (const Visit& visit : order) {
    const StrokeStyle& style = drawing.style(visit.stroke);
    const StepPoint entry = entry_point(drawing, visit);
    const std::uint64_t per_pulse = pulse_periods(style.step_delay);
    if (!last || !drawn_on(*last, at, style, entry)) {
      figures.pen_up_periods += pulses_between(at, entry) * per_pulse;
      figures.lift_periods += lift_periods(start.pen_delay);
      ++figures.pen_down_runs;
      if (last) figures.pen_up_travel += distance(at, entry);
    }
    if (style.pen != pen) {
      ++figures.pen_changes;
      pen = style.pen;
    }
    figures.drawing_periods += pen_down_pulses(drawing, visit) * per_pulse;
    at = exit_point(drawing, visit);
    last = style;
  }
  return figures;
}

}  // namespace xy::hpgl::plan
