/*
 * Turns a bitmap or an SVG preview into a grid of inked cells and scores how well two such grids
 * cover each other. The SVG is searched as text for its tags; its strokes are turned y up, then
 * sampled into cells counted from the top left of their ink. The comparison thickens both grids
 * once, slides one over the other and keeps the placement with the best sum of shares. An
 * unreadable bitmap or an SVG without strokes gives an empty grid, which scores 0 and 0.
 */
#include "fakes/ink_grid.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <sstream>
#include <utility>

namespace xy::testing {
namespace {

struct Spot {
  double x, y;  // mm, y up
};
using Stroke = std::vector<Spot>;

// The numbers of a points="x,y x,y" list; the SVG's y runs down.
Stroke points_of(const std::string& list) {
  Stroke stroke;
  std::istringstream in(list);
  // Reading stops at the first thing that is not a number, and an x without its y is dropped: "1,2
  // 3" gives the one spot (1, -2).
  for (double x, y; in >> x;) {
    if (in.peek() == ',') in.ignore();
    if (!(in >> y)) break;
    stroke.push_back({x, -y});
  }
  return stroke;
}

std::string attribute(const std::string& element, const std::string& name) {
  // The leading blank keeps a name from matching the tail of a longer one: "x" is not found in
  // cx="3".
  const std::string key = " " + name + "=\"";
  const auto at = element.find(key);
  if (at == std::string::npos) return {};
  const auto from = at + key.size();
  return element.substr(from, element.find('"', from) - from);
}

// The strokes of the SVG's strokes group: its polylines, and its dots.
std::vector<Stroke> strokes_of(const std::string& svg) {
  std::vector<Stroke> strokes;
  const auto begin = svg.find("<g id=\"strokes\"");
  if (begin == std::string::npos) return strokes;
  // A group that is not there is found at npos, the largest value, so min picks the one that is;
  // with neither, the scan runs to the last tag.
  auto end = std::min(svg.find("<g id=\"pen-up\"", begin), svg.find("<g id=\"legend\"", begin));
  for (auto at = svg.find('<', begin + 1); at < end; at = svg.find('<', at + 1)) {
    const std::string element = svg.substr(at, svg.find('>', at) - at);
    if (element.rfind("<polyline", 0) == 0) {
      strokes.push_back(points_of(attribute(element, "points")));
    } else if (element.rfind("<circle", 0) == 0) {
      const double x = std::atof(attribute(element, "cx").c_str()), y = std::atof(attribute(element, "cy").c_str());
      strokes.push_back({{x, -y}});
    }
  }
  return strokes;
}

}  // namespace

long InkGrid::inked() const { return static_cast<long>(std::count(cells_.begin(), cells_.end(), true)); }

InkGrid InkGrid::dilated(int radius) const {
  // The shift by `radius` is built into the larger grid, so dx and dy run from 0: with radius 1,
  // cell (0, 0) inks columns and rows 0 to 2 around its new place (1, 1).
  InkGrid out(width_ + 2 * radius, height_ + 2 * radius);
  for (int row = 0; row < height_; ++row)
    for (int column = 0; column < width_; ++column)
      if (at(column, row))
        for (int dy = 0; dy <= 2 * radius; ++dy)
          for (int dx = 0; dx <= 2 * radius; ++dx) out.set(column + dx, row + dy);
  return out;
}

InkGrid read_pbm(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::string magic;
  int width = 0, height = 0;
  if (!(in >> magic >> width >> height) || magic != "P4" || width <= 0 || height <= 0) return {};
  in.get();  // the one blank before the pixels
  // Each row is padded to whole bytes, the leftmost pixel in the highest bit: at width 10 a row
  // takes 2 bytes, and column 9 is bit 0x40 of the second.
  const int row_bytes = (width + 7) / 8;
  std::vector<unsigned char> bits(static_cast<std::size_t>(row_bytes) * height);
  if (!in.read(reinterpret_cast<char*>(bits.data()), static_cast<std::streamsize>(bits.size()))) return {};
  InkGrid grid(width, height);
  for (int row = 0; row < height; ++row)
    for (int column = 0; column < width; ++column)
      if (bits[static_cast<std::size_t>(row) * row_bytes + column / 8] & (0x80 >> (column % 8))) grid.set(column, row);
  return grid;
}

InkGrid ink_of_svg(const std::string& svg) {
  const std::vector<Stroke> strokes = strokes_of(svg);
  double left = 1e18, right = -1e18, bottom = 1e18, top = -1e18;
  for (const Stroke& stroke : strokes)
    for (const Spot& s : stroke) {
      left = std::min(left, s.x), right = std::max(right, s.x);
      bottom = std::min(bottom, s.y), top = std::max(top, s.y);
    }
  // The bounds still stand the wrong way round when no spot was seen.
  if (left > right) return {};
  const auto cell = [](double millimetres) { return static_cast<int>(std::floor(millimetres / kInkCellMillimetres)); };
  // One cell more than the distance, so that the far edge has a cell too: ink 10 mm wide spans
  // columns 0 to 20, which makes 21.
  InkGrid grid(cell(right - left) + 1, cell(top - bottom) + 1);
  const auto ink = [&](Spot s) { grid.set(cell(s.x - left), cell(top - s.y)); };
  for (const Stroke& stroke : strokes) {
    ink(stroke.front());
    for (std::size_t i = 1; i < stroke.size(); ++i) {
      const Spot a = stroke[i - 1], b = stroke[i];
      // Every 0.1 mm along the stroke: no cell it crosses is skipped.
      const int samples = static_cast<int>(std::hypot(b.x - a.x, b.y - a.y) / 0.1) + 1;
      // Starts at 1 because the segment's first spot is inked already; the last sample has t = 1,
      // its end.
      for (int k = 1; k <= samples; ++k) {
        const double t = static_cast<double>(k) / samples;
        ink({a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t});
      }
    }
  }
  return grid;
}

InkAgreement compare_ink(const InkGrid& ours, const InkGrid& theirs, int tolerance, int shift) {
  const InkGrid near_ours = ours.dilated(tolerance), near_theirs = theirs.dilated(tolerance);
  std::vector<std::pair<int, int>> our_cells, their_cells;
  for (int row = 0; row < ours.height(); ++row)
    for (int column = 0; column < ours.width(); ++column)
      if (ours.at(column, row)) our_cells.emplace_back(column, row);
  for (int row = 0; row < theirs.height(); ++row)
    for (int column = 0; column < theirs.width(); ++column)
      if (theirs.at(column, row)) their_cells.emplace_back(column, row);
  InkAgreement best;
  if (our_cells.empty() || their_cells.empty()) return best;
  // Ours at (column + dx, row + dy) of theirs: lower left corners together, then shifted.
  const int base_dy = theirs.height() - ours.height();
  for (int dy = base_dy - shift; dy <= base_dy + shift; ++dy)
    for (int dx = -shift; dx <= shift; ++dx) {
      long ours_on = 0, theirs_on = 0;
      // The thickened grids are `tolerance` cells larger on each side, hence the added tolerance.
      // Cells that fall outside the other grid read as not inked and count as misses. The second
      // loop takes the placement away again to get from their cells to ours.
      for (const auto& [column, row] : our_cells) ours_on += near_theirs.at(column + dx + tolerance, row + dy + tolerance);
      for (const auto& [column, row] : their_cells) theirs_on += near_ours.at(column - dx + tolerance, row - dy + tolerance);
      const InkAgreement here{static_cast<double>(ours_on) / static_cast<double>(our_cells.size()),
                              static_cast<double>(theirs_on) / static_cast<double>(their_cells.size())};
      // On a tie the placement tried first stays.
      if (here.ours_on_theirs + here.theirs_on_ours > best.ours_on_theirs + best.theirs_on_ours) best = here;
    }
  return best;
}

}  // namespace xy::testing
