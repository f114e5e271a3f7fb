#include "hpgl/hpgl/geometry.h"

#include <algorithm>

namespace xy::hpgl::hpgl {

Point Rectangle::clamp(Point p) const {
  return {std::clamp(p.x, left, std::max(left, right)), std::clamp(p.y, bottom, std::max(bottom, top))};
}

Rectangle Rectangle::intersection(const Rectangle& other) const {
  return {std::max(left, other.left), std::max(bottom, other.bottom), std::min(right, other.right),
          std::min(top, other.top)};
}

bool clip_stroke(const Rectangle& clip, Point& from, Point& to) {
  if (clip.empty()) return false;
  const double dx = to.x - from.x, dy = to.y - from.y;
  double enter = 0.0, leave = 1.0;
  // Each edge: p t <= q keeps the part of the stroke on its inner side.
  const double p[4] = {-dx, dx, -dy, dy};
  const double q[4] = {from.x - clip.left, clip.right - from.x, from.y - clip.bottom,
                       clip.top - from.y};
  for (int i = 0; i < 4; ++i) {
    if (p[i] == 0.0) {
      if (q[i] < 0.0) return false;
      continue;
    }
    const double t = q[i] / p[i];
    if (p[i] < 0.0) {
      if (t > leave) return false;
      enter = std::max(enter, t);
    } else {
      if (t < enter) return false;
      leave = std::min(leave, t);
    }
  }
  const Point start = from;
  if (leave < 1.0) to = {start.x + leave * dx, start.y + leave * dy};
  if (enter > 0.0) from = {start.x + enter * dx, start.y + enter * dy};
  // From far outside (10^18 units) the cut points carry rounding errors of
  // many units: they are held on the rectangle.
  from = clip.clamp(from);
  to = clip.clamp(to);
  return true;
}

}  // namespace xy::hpgl::hpgl
