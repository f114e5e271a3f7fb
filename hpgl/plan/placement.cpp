/*
 * The constructor reduces the options and the drawing's box to a corner, a factor and a base; map
 * then applies these to each point, and place rounds the result. The box is read only in the
 * constructor, so it must be complete by then.
 */
#include "hpgl/plan/placement.h"

#include <algorithm>
#include <cmath>

namespace xy::hpgl::plan {
namespace {

constexpr double kStepsPerMillimetre = 10.0;
// Rounded places beyond this lie far off every travel; they are held here
// so that the conversion to whole steps is defined for every input.
constexpr double kFarthest = 1 << 30;

std::int32_t whole_step(double value) {
  const double rounded = std::floor(value + 0.5);
  // The negated tests also catch a NaN, which ends at -kFarthest.
  if (!(rounded > -kFarthest)) return static_cast<std::int32_t>(-kFarthest);
  if (!(rounded < kFarthest)) return static_cast<std::int32_t>(kFarthest);
  return static_cast<std::int32_t>(rounded);
}

// The factor that fits a box of width by height into room_x by room_y.
double fitting_factor(double width, double height, double room_x, double room_y) {
  // Negative room becomes zero, so the factor can't turn negative and mirror the drawing.
  room_x = std::max(room_x, 0.0), room_y = std::max(room_y, 0.0);
  // A flat box is fitted by its other side alone, which avoids dividing by zero; a single point
  // keeps its size.
  if (width <= 0 && height <= 0) return 1.0;
  if (width <= 0) return room_y / height;
  if (height <= 0) return room_x / width;
  return std::min(room_x / width, room_y / height);
}

}  // namespace

void Bounds::add(ExactPoint p) {
  // The first point replaces the zeros, which would otherwise count as a point at 0, 0.
  if (empty) {
    *this = Bounds{false, p.x, p.y, p.x, p.y};
    return;
  }
  min_x = std::min(min_x, p.x), max_x = std::max(max_x, p.x);
  min_y = std::min(min_y, p.y), max_y = std::max(max_y, p.y);
}

Placement::Placement(const PlacementOptions& options, const Bounds& bounds, TravelSize travel, StepPoint pen)
    : rotation_(options.rotation) {
  if (!bounds.empty) {
    corner_ = {bounds.min_x, bounds.min_y};
    width_ = bounds.max_x - bounds.min_x;
    height_ = bounds.max_y - bounds.min_y;
  }
  const bool across = rotation_ == 90 || rotation_ == 270;
  const double turned_width = across ? height_ : width_, turned_height = across ? width_ : height_;
  if (options.fit) {
    const double margin = options.margin * kStepsPerMillimetre;
    // Example: a margin of 10 mm is 100 steps, so 4200 by 2970 leaves 4000 by 2770. A box of 2000
    // by 1000 gets factor 2 and base 100, 485.
    factor_ = fitting_factor(turned_width, turned_height, travel.width - 2 * margin, travel.height - 2 * margin);
    base_ = {travel.width / 2.0 - factor_ * turned_width / 2, travel.height / 2.0 - factor_ * turned_height / 2};
    return;
  }
  factor_ = options.scale;
  // Adding the corner back leaves a drawing with default options where it was.
  base_ = {corner_.x + options.offset_x * kStepsPerMillimetre, corner_.y + options.offset_y * kStepsPerMillimetre};
  if (options.origin == Origin::kPen) base_.x += pen.x, base_.y += pen.y;
}

ExactPoint Placement::map(ExactPoint p) const {
  const double u = p.x - corner_.x, v = p.y - corner_.y;
  ExactPoint turned;
  switch (rotation_) {
    // Example: in a box 30 wide and 20 high, the corner 30, 0 goes to 20, 30.
    case 90: turned = {height_ - v, u}; break;
    case 180: turned = {width_ - u, height_ - v}; break;
    case 270: turned = {v, width_ - u}; break;
    default: turned = {u, v}; break;
  }
  return {base_.x + factor_ * turned.x, base_.y + factor_ * turned.y};
}

StepPoint Placement::place(ExactPoint p) const {
  const ExactPoint at = map(p);
  return {whole_step(at.x), whole_step(at.y)};
}

}  // namespace xy::hpgl::plan
