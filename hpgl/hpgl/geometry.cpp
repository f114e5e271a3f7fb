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
  int enter_edge = -1, leave_edge = -1;
  // Each edge (left, right, bottom, top): p t <= q keeps the part of the
  // stroke on its inner side.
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
      if (t > enter) enter = t, enter_edge = i;
    } else {
      if (t < enter) return false;
      if (t < leave) leave = t, leave_edge = i;
    }
  }
  // A cut point lies on the edge it was cut at: that coordinate is the
  // edge's own, whatever the rounding of t (a stroke from 10^40 units away
  // has t within 10^-36 of another).
  const double edges[4] = {clip.left, clip.right, clip.bottom, clip.top};
  const Point start = from;
  const auto cut_at = [&](double t, int edge) {
    Point cut{start.x + t * dx, start.y + t * dy};
    (edge < 2 ? cut.x : cut.y) = edges[edge];
    return cut;
  };
  if (leave < 1.0) to = cut_at(leave, leave_edge);
  if (enter > 0.0) from = cut_at(enter, enter_edge);
  // From far outside (10^18 units) the cut points carry rounding errors of
  // many units: they are held on the rectangle.
  from = clip.clamp(from);
  to = clip.clamp(to);
  return true;
}

}  // namespace xy::hpgl::hpgl
