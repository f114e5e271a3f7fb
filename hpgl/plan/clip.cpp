#include "hpgl/plan/clip.h"

#include <algorithm>
#include <cmath>

namespace xy::hpgl::plan {
namespace {

bool on_travel(StepPoint p, TravelSize travel) {
  return p.x >= 0 && p.y >= 0 && p.x <= travel.width && p.y <= travel.height;
}

// The part of the segment from `a` to `b` on the travel (Liang-Barsky), as
// the fractions `enter` and `leave` along it; false when none is, or only
// a point.
bool part_on_travel(StepPoint a, StepPoint b, TravelSize travel, double& enter, double& leave) {
  const double dx = static_cast<double>(b.x) - a.x, dy = static_cast<double>(b.y) - a.y;
  const double p[4] = {-dx, dx, -dy, dy};
  const double q[4] = {static_cast<double>(a.x), static_cast<double>(travel.width) - a.x,
                       static_cast<double>(a.y), static_cast<double>(travel.height) - a.y};
  enter = 0.0, leave = 1.0;
  for (int i = 0; i < 4; ++i) {
    if (p[i] == 0) {
      if (q[i] < 0) return false;
      continue;
    }
    const double t = q[i] / p[i];
    if (p[i] < 0)
      enter = std::max(enter, t);
    else
      leave = std::min(leave, t);
  }
  // A segment that only touches the travel draws nothing on it.
  return enter < leave;
}

// The place at fraction t from a to b, rounded and held on the travel.
StepPoint along(StepPoint a, StepPoint b, double t, TravelSize travel) {
  const double x = std::floor(a.x + t * (static_cast<double>(b.x) - a.x) + 0.5);
  const double y = std::floor(a.y + t * (static_cast<double>(b.y) - a.y) + 0.5);
  return {static_cast<std::int32_t>(std::clamp(x, 0.0, static_cast<double>(travel.width))),
          static_cast<std::int32_t>(std::clamp(y, 0.0, static_cast<double>(travel.height)))};
}

enum class Kept { kWhole, kPart, kNothing };

// The parts of one stroke on the travel, added to `out`.
Kept clip_stroke(const Drawing& drawing, std::size_t stroke, TravelSize travel, Drawing& out) {
  const auto points = drawing.points(stroke);
  const StrokeStyle& style = drawing.style(stroke);
  if (points.size() == 1) {
    if (!on_travel(points[0], travel)) return Kept::kNothing;
    out.begin_stroke(style);
    out.add_point(points[0]);
    out.end_stroke();
    return Kept::kWhole;
  }
  bool lost = false, kept = false, open = false;
  for (std::size_t i = 0; i + 1 < points.size(); ++i) {
    const StepPoint a = points[i], b = points[i + 1];
    double enter = 0, leave = 1;
    if (!part_on_travel(a, b, travel, enter, leave)) {
      lost = true;
      if (open) out.end_stroke(), open = false;
      continue;
    }
    kept = true;
    if (!open) out.begin_stroke(style), open = true;
    out.add_point(enter > 0 ? along(a, b, enter, travel) : a);
    lost = lost || enter > 0 || leave < 1;
    out.add_point(leave < 1 ? along(a, b, leave, travel) : b);
    if (leave < 1) out.end_stroke(), open = false;
  }
  if (open) out.end_stroke();
  if (!kept) return Kept::kNothing;
  return lost ? Kept::kPart : Kept::kWhole;
}

}  // namespace

Drawing clip_to_travel(const Drawing& drawing, TravelSize travel, ClipCounts& counts) {
  Drawing out;
  out.reserve(drawing.size(), drawing.point_count());
  for (std::size_t stroke = 0; stroke < drawing.size(); ++stroke) {
    switch (clip_stroke(drawing, stroke, travel, out)) {
      case Kept::kWhole: break;
      case Kept::kPart: ++counts.cut; break;
      case Kept::kNothing: ++counts.dropped; break;
    }
  }
  return out;
}

}  // namespace xy::hpgl::plan
