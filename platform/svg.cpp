/*
 * Collects pen movement into strokes and turns them into SVG text. A pen-down opens a stroke,
 * later moves extend it through add_point, and a pen-up only clears drawing_, leaving the finished
 * stroke in strokes_. render() walks the strokes twice, for the bounds and then for the polylines,
 * and write() puts that text in a file.
 */
#include "platform/svg.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <limits>

namespace xy::platform {

void SvgDrawing::add_point(std::int64_t x, std::int64_t y) {
  auto& points = strokes_.back().points;
  const std::size_t n = points.size();
  // Three points on one line: the middle one goes.
  if (n >= 2) {
    const Point& a = points[n - 2];
    const Point& b = points[n - 1];
    const std::int64_t cross = (b.x - a.x) * (y - a.y) - (b.y - a.y) * (x - a.x);
    // A reversal on the same line stays as a corner: after (0,0) and (5,0), a move to (6,0)
    // replaces (5,0), but one to (4,0) gives 5 * -1 = -5 and is appended.
    const bool forward = (b.x - a.x) * (x - b.x) + (b.y - a.y) * (y - b.y) >= 0;
    if (cross == 0 && forward) {
      points.back() = Point{x, y};
      return;
    }
  }
  points.push_back(Point{x, y});
}

void SvgDrawing::pen_changed(std::int64_t x, std::int64_t y, bool pen_down) {
  drawing_ = pen_down;
  if (pen_down) {
    strokes_.emplace_back();
    strokes_.back().points.push_back(Point{x, y});
  }
}

void SvgDrawing::moved(std::int64_t x, std::int64_t y, bool pen_down) {
  if (!pen_down) return;
  // add_point needs an open stroke, so one is started at the point reached.
  if (!drawing_) pen_changed(x, y, true);
  add_point(x, y);
}

std::string SvgDrawing::render() const {
  std::int64_t min_x = std::numeric_limits<std::int64_t>::max(), min_y = min_x;
  std::int64_t max_x = std::numeric_limits<std::int64_t>::min(), max_y = max_x;
  for (const auto& stroke : strokes_)
    for (const auto& p : stroke.points) {
      min_x = std::min(min_x, p.x), max_x = std::max(max_x, p.x);
      min_y = std::min(min_y, p.y), max_y = std::max(max_y, p.y);
    }
  // Without strokes the bounds are still the inverted limits, whose difference would overflow;
  // zeros give a 10 by 10 mm page.
  if (strokes_.empty()) min_x = min_y = max_x = max_y = 0;
  const double margin = 5.0;  // mm
  const double width = static_cast<double>(max_x - min_x) / 10.0 + 2 * margin;
  const double height = static_cast<double>(max_y - min_y) / 10.0 + 2 * margin;
  std::string out;
  char line[256];
  // SVG's y grows downward, so y is negated and the top edge comes from max_y: 200 steps give -20
  // - 5 = -25.
  std::snprintf(line, sizeof line,
                "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"%.1fmm\" height=\"%.1fmm\" "
                "viewBox=\"%.1f %.1f %.1f %.1f\">\n",
                width, height, static_cast<double>(min_x) / 10.0 - margin,
                -static_cast<double>(max_y) / 10.0 - margin, width, height);
  out += line;
  out += "<rect x=\"-100000\" y=\"-100000\" width=\"200000\" height=\"200000\" fill=\"white\"/>\n";
  out += "<g fill=\"none\" stroke=\"black\" stroke-width=\"0.3\" stroke-linecap=\"round\" "
         "stroke-linejoin=\"round\">\n";
  for (const auto& stroke : strokes_) {
    out += "<polyline points=\"";
    const auto& points = stroke.points;
    for (std::size_t i = 0; i < points.size(); ++i) {
      std::snprintf(line, sizeof line, "%s%.1f,%.1f", i ? " " : "",
                    static_cast<double>(points[i].x) / 10.0,
                    -static_cast<double>(points[i].y) / 10.0);
      out += line;
    }
    // A lone point is written twice, so that the round caps draw a dot.
    if (points.size() == 1) {
      std::snprintf(line, sizeof line, " %.1f,%.1f", static_cast<double>(points[0].x) / 10.0,
                    -static_cast<double>(points[0].y) / 10.0);
      out += line;
    }
    out += "\"/>\n";
  }
  out += "</g>\n</svg>\n";
  return out;
}

std::string SvgDrawing::write(const std::string& path) const {
  std::FILE* file = std::fopen(path.c_str(), "wb");
  if (!file) return "cannot create the drawing " + path + ": " + std::strerror(errno);
  const std::string text = render();
  const bool written = std::fwrite(text.data(), 1, text.size(), file) == text.size();
  // fclose is tested first so that the file is closed even after a short write; its flush can fail
  // too.
  if (std::fclose(file) != 0 || !written) return "writing the drawing " + path + " failed";
  return {};
}

}  // namespace xy::platform
