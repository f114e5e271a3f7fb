/*
 * Walks an order once, carrying the pen's place, the pen held and the last style from visit to
 * visit, and adds up time by kind. The full walk also goes through the strokes' points for the
 * pen-down time. The reordered one skips them and copies that time, so the figures given must be
 * of the same strokes.
 */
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
    // The first point has none before it, so a dot gives 0 pulses.
    if (last) pulses += pulses_between(*last, at);
    last = at;
  });
  return pulses;
}

enum class Ink { kCounted, kNotCounted };

Figures figures_of_moves(const Drawing& drawing, const Order& order, const RunStart& start,
                         std::optional<StepPoint> park, Ink ink) {
  Figures figures;
  StepPoint at = start.at;
  std::int32_t pen = start.pen;
  std::optional<StrokeStyle> last;
  for (std::size_t i = 0; i < order.size(); ++i) {
    fetch_ahead(drawing, order, i);
    const Visit& visit = order[i];
    const StrokeStyle& style = drawing.style(visit.stroke);
    const StepPoint entry = entry_point(drawing, visit);
    const std::uint64_t per_pulse = pulse_periods(style.step_delay);
    // With no stroke before it, the first one counts a lift even when it begins where the pen
    // stands. Between strokes, a move from (0, 0) to (30, 40) is 70 pulses but 50 steps of travel.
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
    if (ink == Ink::kCounted) figures.drawing_periods += pen_down_pulses(drawing, visit) * per_pulse;
    at = exit_point(drawing, visit);
    last = style;
  }
  // An empty order has no last speed to park at, so its parking time stays 0.
  if (park && last) figures.park_periods = pulses_between(at, *park) * pulse_periods(last->step_delay);
  return figures;
}

}  // namespace

Figures figures_of(const Drawing& drawing, const Order& order, const RunStart& start,
                   std::optional<StepPoint> park) {
  return figures_of_moves(drawing, order, start, park, Ink::kCounted);
}

Figures figures_of_reordered(const Drawing& drawing, const Order& order, const RunStart& start,
                             std::optional<StepPoint> park, const Figures& same_ink) {
  Figures figures = figures_of_moves(drawing, order, start, park, Ink::kNotCounted);
  figures.drawing_periods = same_ink.drawing_periods;
  return figures;
}

}  // namespace xy::hpgl::plan
