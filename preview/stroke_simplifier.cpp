#include "preview/stroke_simplifier.h"

#include <algorithm>
#include <cmath>

namespace xy::preview {
namespace {

constexpr double cross(double ax, double ay, double bx, double by) { return ax * by - ay * bx; }

}  // namespace

bool StrokeSimplifier::add(plotter::StepPoint at, double tolerance, plotter::StepPoint& stored) {
  if (at == anchor_ && !has_candidate_) return false;
  if (has_candidate_ && at == candidate_) {
    // Seen already: held closer now, when asked to be.
    if (tolerance < kStaircaseTolerance) {
      if (single_)
        candidate_tolerance_ = std::min(candidate_tolerance_, tolerance);
      else
        accept(at, tolerance);
    }
    return false;
  }
  if (!has_candidate_) {
    candidate_ = at;
    has_candidate_ = true;
    single_ = true;
    candidate_tolerance_ = tolerance;
    return false;
  }
  if (fits(at)) {
    if (single_) {
      // A second place joins: the cone's edges are made from the first.
      single_ = false;
      cone_open_ = true;
      accept(candidate_, candidate_tolerance_);
    }
    accept(at, tolerance);
    return false;
  }
  stored = candidate_;
  anchor_ = candidate_;
  candidate_ = at;
  single_ = true;
  candidate_tolerance_ = tolerance;
  return true;
}

bool StrokeSimplifier::fits(plotter::StepPoint at) const {
  const std::int64_t vx = at.x - anchor_.x, vy = at.y - anchor_.y;
  if (vx == 0 && vy == 0) return false;  // back at the stored corner: a loop closes
  // A path that turns back by more than a right angle would lose its tip.
  const std::int64_t forward = (at.x - candidate_.x) * std::int64_t{candidate_.x - anchor_.x} +
                               (at.y - candidate_.y) * std::int64_t{candidate_.y - anchor_.y};
  if (forward < 0) return false;
  if (single_) {
    const auto cx = static_cast<double>(candidate_.x - anchor_.x);
    const auto cy = static_cast<double>(candidate_.y - anchor_.y);
    const auto x = static_cast<double>(vx), y = static_cast<double>(vy);
    const double off = cross(x, y, cx, cy);
    return off * off <= candidate_tolerance_ * candidate_tolerance_ * (x * x + y * y);
  }
  if (cone_open_) return true;
  const auto x = static_cast<double>(vx), y = static_cast<double>(vy);
  return cross(low_x_, low_y_, x, y) >= 0 && cross(x, y, high_x_, high_y_) >= 0;
}

// Narrows the directions from the anchor to those that pass within `t` of `at`: within asin(t / d) of its direction v, d = |v|. An
// edge L needs to move only when v lies more than t beyond it
// (cross(L, v) > t); the new edge is then v turned by that angle,
// v * sqrt(d^2 - t^2) -/+ perpendicular(v) * t, divided by d^2.
void StrokeSimplifier::accept(plotter::StepPoint at, double t) {
  candidate_ = at;
  has_candidate_ = true;
  const auto vx = static_cast<double>(at.x - anchor_.x), vy = static_cast<double>(at.y - anchor_.y);
  const double squared = vx * vx + vy * vy;
  if (squared <= t * t) return;  // near the anchor, any direction passes
  const bool move_low = cone_open_ || cross(low_x_, low_y_, vx, vy) > t;
  const bool move_high = cone_open_ || cross(vx, vy, high_x_, high_y_) > t;
  cone_open_ = false;
  if (!move_low && !move_high) return;
  const double along = std::sqrt(squared - t * t) / squared;
  const double across = t / squared;
  if (move_low) low_x_ = vx * along + vy * across, low_y_ = vy * along - vx * across;
  if (move_high) high_x_ = vx * along - vy * across, high_y_ = vy * along + vx * across;
}

}  // namespace xy::preview
