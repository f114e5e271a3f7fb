// The line commands: PA and PR set absolute or relative coordinates, PU and
// PD lift and lower the pen, and each takes pairs that move the pen there,
// drawing when it is down. PD without pairs lowers the pen where it stands
// (a dot on the paper). In symbol mode (SM) the symbol is drawn at each
// point. BZ and BR draw cubic Béziers as chords.

#include <algorithm>
#include <cmath>

#include "hpgl/hpgl/interpreter.h"

namespace xy::hpgl::hpgl {
namespace {

// Chords of a Bézier: about one per 0.5 mm of its control polygon, at
// least 8, so a chord's rise stays below a step.
int bezier_chords(Point a, Point b, Point c, Point d) {
  const double length = std::hypot(b.x - a.x, b.y - a.y) + std::hypot(c.x - b.x, c.y - b.y) +
                        std::hypot(d.x - c.x, d.y - c.y);
  if (!std::isfinite(length)) return 8;
  return static_cast<int>(std::clamp(length / 20.0, 8.0, 1000.0));
}

}  // namespace

void Interpreter::plot_point(Point to) {
  if (state.pen.down) {
    draw_to(to);
  } else if (state.polygon.open) {
    state.pen.at = to;
    state.polygon.new_subpath = true;
  } else {
    move_to(to);
  }
  state.pen.carriage_return = to;
  if (state.label.symbol != 0 && !state.polygon.open) {
    const bool down = state.pen.down;
    const Point at = state.pen.at;
    const Point run = run_vector();
    const double w = label_width(), h = label_height();
    // Centred on the point.
    const Point cell{at.x - run.x * w / 2 + run.y * h / 2, at.y - run.y * w / 2 - run.x * h / 2};
    draw_character(static_cast<unsigned char>(state.label.symbol), cell);
    move_to(at);
    state.pen.down = down;
  }
}

void Interpreter::plot_pairs(bool dot_without_pairs) {
  double x, y;
  bool any = false;
  while (reader_.next_number(x)) {
    if (!reader_.next_number(y)) break;  // an unpaired number moves nothing
    any = true;
    Point to;
    if (state.pen.relative) {
      // Relative moves are in user units too, scaled without the offset.
      const Point origin = to_plotter(0, 0), step = to_plotter(x, y);
      to = {state.pen.at.x + step.x - origin.x, state.pen.at.y + step.y - origin.y};
    } else {
      to = to_plotter(x, y);
    }
    plot_point(to);
  }
  if (!any && dot_without_pairs && !state.polygon.open) dot_here();
}

void Interpreter::cmd_pa() {
  state.pen.relative = false;
  plot_pairs(false);
}

void Interpreter::cmd_pr() {
  state.pen.relative = true;
  plot_pairs(false);
}

void Interpreter::cmd_pu() {
  state.pen.down = false;
  if (!state.polygon.open) lift();
  state.polygon.new_subpath = true;
  plot_pairs(false);
}

void Interpreter::cmd_pd() {
  state.pen.down = true;
  plot_pairs(true);
}

void Interpreter::bezier(Point b, Point c, Point d) {
  const Point a = state.pen.at;
  const int chords = bezier_chords(a, b, c, d);
  for (int i = 1; i <= chords; ++i) {
    const double t = static_cast<double>(i) / chords, u = 1 - t;
    const double k0 = u * u * u, k1 = 3 * u * u * t, k2 = 3 * u * t * t, k3 = t * t * t;
    plot_point({k0 * a.x + k1 * b.x + k2 * c.x + k3 * d.x, k0 * a.y + k1 * b.y + k2 * c.y + k3 * d.y});
  }
}

// BZ: absolute control points, three pairs a curve, from the pen's place.
void Interpreter::cmd_bz() {
  double v[6];
  for (;;) {
    int count = 0;
    while (count < 6 && reader_.next_number(v[count])) ++count;
    if (count < 6) return;
    bezier(to_plotter(v[0], v[1]), to_plotter(v[2], v[3]), to_plotter(v[4], v[5]));
  }
}

// BR: the control points relative to the curve's start.
void Interpreter::cmd_br() {
  double v[6];
  for (;;) {
    int count = 0;
    while (count < 6 && reader_.next_number(v[count])) ++count;
    if (count < 6) return;
    const Point a = state.pen.at, origin = to_plotter(0, 0);
    const auto relative = [&](double x, double y) {
      const Point p = to_plotter(x, y);
      return Point{a.x + p.x - origin.x, a.y + p.y - origin.y};
    };
    bezier(relative(v[0], v[1]), relative(v[2], v[3]), relative(v[4], v[5]));
  }
}

// XT and YT: a tick through the pen's place, across the axis, TL's lengths
// (percent of P2 - P1, default 0.5 each way); the pen comes back.
void Interpreter::cmd_xt() {
  const Point at = state.pen.at;
  const double span = state.scaling.p2.y - state.scaling.p1.y;
  move_to({at.x, at.y + span * state.ticks.up / 100});
  stroke_to({at.x, at.y - span * state.ticks.down / 100});
  move_to(at);
}

void Interpreter::cmd_yt() {
  const Point at = state.pen.at;
  const double span = state.scaling.p2.x - state.scaling.p1.x;
  move_to({at.x + span * state.ticks.up / 100, at.y});
  stroke_to({at.x - span * state.ticks.down / 100, at.y});
  move_to(at);
}

void Interpreter::cmd_tl() {
  double up = 0.5, down = 0;
  if (!reader_.next_number(up)) up = 0.5, down = 0.5;
  else reader_.next_number(down);
  state.ticks.up = up;
  state.ticks.down = down;
}

}  // namespace xy::hpgl::hpgl
