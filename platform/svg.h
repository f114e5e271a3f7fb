#pragma once
// The drawing as SVG, decoded from the port bytes: every pen-down stroke as a
// polyline in millimetres (one step is 0.1 mm), +Y up as on the plotter's
// bed. Straight runs of steps are merged into one segment as they come, so
// the strokes of a long plot stay small.

#include <cstdint>
#include <string>
#include <vector>

#include "platform/mechanism.h"

namespace xy::platform {

class SvgDrawing : public MechanismListener {
 public:
  void moved(std::int64_t x, std::int64_t y, bool pen_down) override;
  void pen_changed(std::int64_t x, std::int64_t y, bool pen_down) override;

  // The SVG text of what has been drawn so far.
  std::string render() const;
  // Writes the SVG to `path`; an error message when it cannot.
  std::string write(const std::string& path) const;

 private:
  struct Point {
    std::int64_t x, y;
  };
  struct Stroke {
    std::vector<Point> points;
  };
  void add_point(std::int64_t x, std::int64_t y);

  std::vector<Stroke> strokes_;
  bool drawing_ = false;
};

}  // namespace xy::platform
