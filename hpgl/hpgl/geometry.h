#pragma once
// Points and rectangles of the hpgl dialect, in plotter units (40 to a
// millimetre, 4 to a step), and the clipping of a stroke to a rectangle.

namespace xy::hpgl::hpgl {

struct Point {
  double x = 0, y = 0;
};

struct Rectangle {
  double left = 0, bottom = 0, right = 0, top = 0;
  bool holds(Point p) const { return p.x >= left && p.x <= right && p.y >= bottom && p.y <= top; }
  bool empty() const { return right < left || top < bottom; }
  // The nearest point of the rectangle.
  Point clamp(Point p) const;
  Rectangle intersection(const Rectangle& other) const;
};

// The part of the stroke from `from` to `to` inside `clip` (Liang-Barsky):
// false when none of it is, else `from` and `to` cut back to its ends.
bool clip_stroke(const Rectangle& clip, Point& from, Point& to);

}  // namespace xy::hpgl::hpgl
