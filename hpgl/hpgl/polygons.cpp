// Polygons and fills. Polygon mode (PM0 ... PM2) collects the strokes of
// the commands between into the polygon buffer instead of drawing them:
// pen-down moves are edges, pen-up moves start a subpath. PM1 and PM2 close
// the last subpath with an edge back to its first corner, drawn or not as
// the pen is at that moment: plotutils and fig2dev end an open path with
// PU;PM2;EP. EP draws the edges defined with the pen down and nothing else
// (an open path stays open); FP fills every subpath as if closed. RA/RR fill and EA/ER edge a
// rectangle from the pen to a corner; WG fills and EW edges a wedge of a
// circle around the pen. The pen comes back to where it stood.
//
// A fill is parallel strokes: solid fills (FT1, FT2) one pen width apart
// (PW, default 0.35 mm) at 0 degrees, hatching (FT3) and cross-hatching
// (FT4) at their spacing and angle. Each stroke runs between crossings of
// the edges under the even-odd rule (FP0) or the non-zero winding rule
// (FP1), drawn back and forth so the pen travels little between them.
// Strokes are made only where the polygon and the clip area overlap, so a
// fill beyond the travel costs nothing and one over it no more than one
// that fits.

#include <algorithm>
#include <cmath>
#include <iterator>
#include <limits>
#include <numbers>
#include <vector>

#include "hpgl/hpgl/interpreter.h"
#include "hpgl/numbers.h"

namespace xy::hpgl::hpgl {
namespace {

constexpr double kRadians = std::numbers::pi / 180.0;
// The most strokes one fill draws: a fill finer than this is drawn coarser.
constexpr double kMostFillStrokes = 100'000;
constexpr double kMostCrossingTests = 200'000'000;

struct Edge {
  Point a, b;
};

struct Span {
  double low, high;
};

// The part of the hatch line at `v` that lies in `clip`, along u: the
// line's places are (u c - v s, u s + v c), the frame turned by the angle
// whose cosine is c and sine s. Empty (low > high) when none does.
Span inside_along(const Rectangle& clip, double v, double c, double s) {
  Span span{-std::numeric_limits<double>::infinity(), std::numeric_limits<double>::infinity()};
  // low <= u factor + offset <= high
  const auto narrow = [&span](double low, double high, double offset, double factor) {
    if (factor == 0) {
      if (offset < low || offset > high) span = {1, 0};
      return;
    }
    const double a = (low - offset) / factor, b = (high - offset) / factor;
    span.low = std::max(span.low, std::min(a, b));
    span.high = std::min(span.high, std::max(a, b));
  };
  narrow(clip.left, clip.right, -v * s, c);
  narrow(clip.bottom, clip.top, v * c, s);
  return span;
}

// The span of the rectangle's corners along the direction `along` measures.
template <typename Along>
Span span_of(const Rectangle& r, const Along& along) {
  const double corners[] = {along(Point{r.left, r.bottom}), along(Point{r.right, r.bottom}),
                            along(Point{r.left, r.top}), along(Point{r.right, r.top})};
  return {*std::min_element(std::begin(corners), std::end(corners)),
          *std::max_element(std::begin(corners), std::end(corners))};
}

// The edges of `polygon`, each subpath closed.
std::vector<Edge> edges_of(const Polygon& polygon) {
  std::vector<Edge> edges;
  const auto& corners = polygon.corners;
  std::size_t start = 0;
  for (std::size_t i = 0; i < corners.size(); ++i) {
    const bool ends = i + 1 == corners.size() || corners[i + 1].starts_subpath;
    if (i > start) edges.push_back({corners[i - 1].at, corners[i].at});
    if (ends) {
      if (i > start) edges.push_back({corners[i].at, corners[start].at});
      start = i + 1;
    }
  }
  return edges;
}

}  // namespace

void Interpreter::add_corner(Point p, bool starts_subpath) {
  Polygon& polygon = state.polygon;
  if (polygon.new_subpath && !starts_subpath) {
    add_corner(state.pen.at, true);
  }
  if (polygon.corners.size() >= kPolygonCapacity) {
    ++polygon.dropped;
    return;
  }
  polygon.corners.push_back({p, starts_subpath});
  polygon.new_subpath = false;
}

void Interpreter::cmd_pm() {
  double mode = 0;
  reader_.next_number(mode);
  Polygon& polygon = state.polygon;
  if (mode == 0) {
    polygon = Polygon{};
    polygon.open = true;
    polygon.new_subpath = true;
  } else if (polygon.open) {
    close_subpath();  // PM1 closes the subpath; PM2 also ends the mode
    polygon.new_subpath = true;
    if (mode == 2) polygon.open = false;
  }
}

// The edge back to the last subpath's first corner, with the pen as it is
// now; none when the subpath ends where it began.
void Interpreter::close_subpath() {
  Polygon& polygon = state.polygon;
  auto& corners = polygon.corners;
  if (corners.empty()) return;
  std::size_t first = corners.size() - 1;
  while (first > 0 && !corners[first].starts_subpath) --first;
  const Point start = corners[first].at, end = corners.back().at;
  if (first + 1 == corners.size() || (start.x == end.x && start.y == end.y)) return;
  if (corners.size() >= kPolygonCapacity) {
    ++polygon.dropped;
    return;
  }
  corners.push_back({start, false, state.pen.down});
}

void Interpreter::edge_polygon(const Polygon& polygon) {
  const Point at = state.pen.at;
  const bool down = state.pen.down;
  const bool open = state.polygon.open;
  state.polygon.open = false;
  // The carriage goes to a corner reached with the pen up only when an edge
  // is drawn from it.
  Point from = at;
  bool moved = true;
  for (const Polygon::Corner& corner : polygon.corners) {
    if (corner.starts_subpath || !corner.pen_down) {
      from = corner.at;
      moved = false;
      continue;
    }
    if (!moved) move_to(from);
    moved = true;
    draw_to(corner.at);
  }
  move_to(at);
  state.pen.down = down;
  state.polygon.open = open;
}

void Interpreter::hatch(const Polygon& polygon, double spacing, double angle_degrees) {
  const std::vector<Edge> edges = edges_of(polygon);
  if (edges.empty() || !(spacing > 0) || clip_.empty()) return;
  // Strokes along u, stepped along v, the frame turned by the angle.
  const double c = std::cos(angle_degrees * kRadians), s = std::sin(angle_degrees * kRadians);
  const auto v_of = [&](Point p) { return -p.x * s + p.y * c; };
  const auto u_of = [&](Point p) { return p.x * c + p.y * s; };
  double low = v_of(edges[0].a), high = low;
  for (const Edge& e : edges) {
    low = std::min({low, v_of(e.a), v_of(e.b)});
    high = std::max({high, v_of(e.a), v_of(e.b)});
  }
  // Strokes are made only over the clip area: the span along v that both
  // the polygon and the clip area cover.
  const Span clip = span_of(clip_, v_of);
  const double from = std::max(low, clip.low), to = std::min(high, clip.high);
  if (!(from <= to) || !std::isfinite(to - from)) return;
  // Bounded work: at most kMostFillStrokes strokes, and at most
  // kMostCrossingTests edge tests over all of them.
  const double most = std::min(kMostFillStrokes, kMostCrossingTests / static_cast<double>(edges.size()));
  if ((to - from) / spacing > most) spacing = (to - from) / std::max(most, 1.0);
  // The strokes lie half a spacing above the polygon's lowest point, a
  // spacing apart; below the clip area they are counted from its edge.
  const double origin = from == low ? low : from - std::fmod(from - low, spacing);
  const LineType line = state.line;
  struct Crossing {
    double u;
    int winding;
  };
  std::vector<Crossing> crossings;
  bool forward = true;
  const auto strokes = static_cast<long>(std::ceil((to - origin) / spacing));
  for (long i = 0; i < strokes; ++i) {
    const double v = origin + (static_cast<double>(i) + 0.5) * spacing;
    if (v >= high || v > clip.high) break;
    crossings.clear();
    for (const Edge& e : edges) {
      const double va = v_of(e.a), vb = v_of(e.b);
      if ((va <= v) == (vb <= v)) continue;
      const double t = (v - va) / (vb - va);
      crossings.push_back({u_of(e.a) + (u_of(e.b) - u_of(e.a)) * t, vb > va ? 1 : -1});
    }
    std::sort(crossings.begin(), crossings.end(),
              [](const Crossing& a, const Crossing& b) { return a.u < b.u; });
    std::vector<std::pair<double, double>> runs;
    int winding = 0;
    for (std::size_t i = 0; i + 1 < crossings.size(); ++i) {
      winding += crossings[i].winding;
      const bool inside = state.fill.nonzero ? winding != 0 : (i % 2 == 0);
      if (inside && crossings[i + 1].u > crossings[i].u) runs.push_back({crossings[i].u, crossings[i + 1].u});
    }
    if (!forward) std::reverse(runs.begin(), runs.end());
    // Each run cut to the clip area here, in the hatch's own frame, where
    // the numbers are those of the travel even when the polygon's are 10^40.
    const Span inside = inside_along(clip_, v, c, s);
    for (auto [u0, u1] : runs) {
      u0 = std::max(u0, inside.low);
      u1 = std::min(u1, inside.high);
      if (u0 > u1) continue;
      if (!forward) std::swap(u0, u1);
      move_to({u0 * c - v * s, u0 * s + v * c});
      stroke_to({u1 * c - v * s, u1 * s + v * c});
    }
    forward = !forward;
  }
  state.line = line;
}

void Interpreter::fill_polygon(const Polygon& polygon) {
  const Point at = state.pen.at;
  const bool down = state.pen.down;
  const bool open = state.polygon.open;
  state.polygon.open = false;
  const FillStyle& fill = state.fill;
  const Scaling& s = state.scaling;
  const double diagonal = std::hypot(s.p2.x - s.p1.x, s.p2.y - s.p1.y);
  if (fill.type == 3 || fill.type == 4) {
    const double spacing = fill.spacing > 0 ? fill.spacing : diagonal / 100;
    hatch(polygon, spacing, fill.angle);
    if (fill.type == 4) hatch(polygon, spacing, fill.angle + 90);
  } else {
    hatch(polygon, std::max(fill.pen_width, 0.1) * kUnitsPerMillimetre, 0);
  }
  move_to(at);
  state.pen.down = down;
  state.polygon.open = open;
}

void Interpreter::cmd_ep() { edge_polygon(state.polygon); }

void Interpreter::cmd_fp() {
  double rule = 0;
  reader_.next_number(rule);
  state.fill.nonzero = rule == 1;
  fill_polygon(state.polygon);
}

void Interpreter::rectangle(Point corner, bool fill) {
  const Point a = state.pen.at;
  Polygon box;
  box.corners = {{a, true}, {{corner.x, a.y}, false}, {corner, false}, {{a.x, corner.y}, false}, {a, false}};
  if (fill) fill_polygon(box); else edge_polygon(box);
}

void Interpreter::cmd_ea() {
  double x, y;
  if (reader_.next_number(x) && reader_.next_number(y)) rectangle(to_plotter(x, y), false);
}

void Interpreter::cmd_ra() {
  double x, y;
  if (reader_.next_number(x) && reader_.next_number(y)) rectangle(to_plotter(x, y), true);
}

void Interpreter::cmd_er() {
  double x, y;
  if (!reader_.next_number(x) || !reader_.next_number(y)) return;
  const Point origin = to_plotter(0, 0), step = to_plotter(x, y);
  rectangle({state.pen.at.x + step.x - origin.x, state.pen.at.y + step.y - origin.y}, false);
}

void Interpreter::cmd_rr() {
  double x, y;
  if (!reader_.next_number(x) || !reader_.next_number(y)) return;
  const Point origin = to_plotter(0, 0), step = to_plotter(x, y);
  rectangle({state.pen.at.x + step.x - origin.x, state.pen.at.y + step.y - origin.y}, true);
}

// WG and EW: radius, start angle, sweep [, chord angle].
void Interpreter::wedge(bool fill) {
  double v[4];
  int count = 0;
  while (count < 4 && reader_.next_number(v[count])) ++count;
  if (count < 3) return;
  const double radius = x_length(v[0]);
  const double chord = chord_angle(count >= 4 ? v[3] : 5.0, radius);
  const double sweep = std::clamp(v[2], -360.0, 360.0);
  const Point centre = state.pen.at;
  Polygon piece;
  const bool whole = std::fabs(sweep) >= 360;
  if (!whole) piece.corners.push_back({centre, true});
  const int chords = std::max(1, static_cast<int>(std::ceil(std::fabs(sweep) / chord - 1e-9)));
  for (int i = 0; i <= chords; ++i) {
    piece.corners.push_back({on_circle(centre, radius, (v[1] + sweep * i / chords) * kRadians), whole && i == 0});
  }
  if (!whole) piece.corners.push_back({centre, false});
  if (fill) fill_polygon(piece); else edge_polygon(piece);
}

void Interpreter::cmd_wg() { wedge(true); }
void Interpreter::cmd_ew() { wedge(false); }

void Interpreter::cmd_ft() {
  FillStyle& fill = state.fill;
  double type = 1, spacing = 0, angle = 0;
  if (!reader_.next_number(type)) {
    fill.type = 1;
    return;
  }
  fill.type = clamped_integer(type);
  if (reader_.next_number(spacing)) {
    if (fill.type == 3 || fill.type == 4) fill.spacing = x_length(std::fabs(spacing));
    if (reader_.next_number(angle)) fill.angle = angle;
  }
}

void Interpreter::cmd_pw() {
  double width = 0;
  if (!reader_.next_number(width)) {
    state.fill.pen_width = 0.35;
    return;
  }
  if (width > 0 && width < 100) state.fill.pen_width = width;
}

}  // namespace xy::hpgl::hpgl
