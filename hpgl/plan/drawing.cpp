/*
 * Points go straight into the flat array; end_stroke() makes them a stroke by pushing the offset
 * past them and a record of its ends.
 */
#include "hpgl/plan/drawing.h"

namespace xy::hpgl::plan {

void Drawing::begin_stroke(StrokeStyle style) {
  end_stroke();
  open_ = true;
  open_style_ = style;
}

void Drawing::add_point(StepPoint at) {
  if (!open_) begin_stroke(open_style_);
  const std::size_t first = offsets_.back();
  // Compared only within this stroke, so one that begins on the step where the last ended keeps
  // its first point.
  if (points_.size() > first && points_.back() == at) return;
  points_.push_back(at);
}

void Drawing::end_stroke() {
  if (!open_) return;
  open_ = false;
  if (points_.size() == offsets_.back()) return;
  const std::uint32_t first = offsets_.back();
  const auto count = static_cast<std::uint32_t>(points_.size() - first);
  offsets_.push_back(static_cast<std::uint32_t>(points_.size()));
  strokes_.push_back({points_[first], points_.back(), open_style_, count});
}

void Drawing::reserve(std::size_t strokes, std::size_t points) {
  points_.reserve(points);
  offsets_.reserve(strokes + 1);
  strokes_.reserve(strokes);
}

}  // namespace xy::hpgl::plan
