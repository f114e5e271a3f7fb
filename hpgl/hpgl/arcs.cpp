// Arcs and circles: AA (centre absolute), AR (centre relative to the pen),
// CI (a circle around the pen, which comes back to the centre) and CT (the
// chord parameter as an angle or, CT1, as the deviation of a chord from
// the arc). Centres and radii are in current units, angles in degrees; a
// positive angle turns from the user's +X toward their +Y, so where IP and
// SC mirror one axis (fig2dev's y-flipped frame) arcs, circles and wedges
// turn the other way on paper. Chords are 5 degrees unless the command says,
// held to 0.5 to 180 degrees. An arc is drawn from the pen's place, with
// the pen as it is; a circle always with the pen down, in polygon mode as
// a subpath of its own.

#include <algorithm>
#include <cmath>
#include <numbers>

#include "hpgl/hpgl/interpreter.h"

namespace xy::hpgl::hpgl {
namespace {

constexpr double kDefaultChord = 5.0;  // degrees
constexpr double kRadians = std::numbers::pi / 180.0;

}  // namespace

Point Interpreter::user_axes() const {
  const Scaling& s = state.scaling;
  if (!s.on) return {1, 1};
  return {s.x_factor < 0 ? -1.0 : 1.0, s.y_factor < 0 ? -1.0 : 1.0};
}

Point Interpreter::on_circle(Point centre, double radius, double angle) const {
  const Point axes = user_axes();
  return {centre.x + axes.x * radius * std::cos(angle), centre.y + axes.y * radius * std::sin(angle)};
}

double Interpreter::user_angle(Point centre, Point p) const {
  const Point axes = user_axes();
  return std::atan2(axes.y * (p.y - centre.y), axes.x * (p.x - centre.x));
}

double Interpreter::chord_angle(double parameter, double radius) const {
  double angle = parameter;
  if (state.chords.by_deviation) {
    const double deviation = x_length(std::fabs(parameter));
    const double r = std::fabs(radius);
    angle = r > 0 && deviation < r ? 2 * std::acos(1 - deviation / r) / kRadians : 180.0;
  }
  angle = std::fabs(angle);
  if (!std::isfinite(angle)) angle = kDefaultChord;
  return std::clamp(angle, 0.5, 180.0);
}

void Interpreter::arc_around(Point centre, double sweep, double chord_parameter) {
  const Point start = state.pen.at;
  const double radius = std::hypot(start.x - centre.x, start.y - centre.y);
  if (!std::isfinite(sweep)) return;
  sweep = std::clamp(sweep, -3600.0, 3600.0);
  const double chord = chord_angle(chord_parameter, radius);
  const double begin = user_angle(centre, start);
  const int chords = std::max(1, static_cast<int>(std::ceil(std::fabs(sweep) / chord - 1e-9)));
  for (int i = 1; i <= chords; ++i) plot_point(on_circle(centre, radius, begin + sweep * kRadians * i / chords));
}

void Interpreter::cmd_aa() {
  double v[4];
  int count = 0;
  while (count < 4 && reader_.next_number(v[count])) ++count;
  if (count < 3) return;
  arc_around(to_plotter(v[0], v[1]), v[2], count >= 4 ? v[3] : kDefaultChord);
}

void Interpreter::cmd_ar() {
  double v[4];
  int count = 0;
  while (count < 4 && reader_.next_number(v[count])) ++count;
  if (count < 3) return;
  const Point origin = to_plotter(0, 0), step = to_plotter(v[0], v[1]);
  const Point centre{state.pen.at.x + step.x - origin.x, state.pen.at.y + step.y - origin.y};
  arc_around(centre, v[2], count >= 4 ? v[3] : kDefaultChord);
}

void Interpreter::circle_at(Point centre, double radius, double chord_parameter) {
  const double chord = chord_angle(chord_parameter, radius);
  const int chords = std::max(2, static_cast<int>(std::ceil(360.0 / chord - 1e-9)));
  const bool down = state.pen.down;
  const Point first = on_circle(centre, radius, 0);
  if (state.polygon.open) {
    state.polygon.new_subpath = true;
    state.pen.at = first;
  } else {
    move_to(first);
  }
  for (int i = 1; i <= chords; ++i) draw_to(on_circle(centre, radius, 2 * std::numbers::pi * i / chords));
  if (state.polygon.open) {
    state.polygon.new_subpath = true;
    state.pen.at = centre;
  } else {
    move_to(centre);
  }
  state.pen.down = down;
}

void Interpreter::cmd_ci() {
  double radius = 0, chord = kDefaultChord;
  if (!reader_.next_number(radius)) return;
  reader_.next_number(chord);
  circle_at(state.pen.at, x_length(radius), chord);
}

// The arc from the pen through `middle` to `end` (AT, RT): the circle
// through the three points, swept from the pen to the end the way that
// passes the middle; three points on a line are a straight stroke.
void Interpreter::arc_through(Point middle, Point end, double chord_parameter) {
  const Point a = state.pen.at;
  const double d = 2 * (a.x * (middle.y - end.y) + middle.x * (end.y - a.y) + end.x * (a.y - middle.y));
  if (std::fabs(d) < 1e-9) {
    plot_point(end);
    return;
  }
  const double a2 = a.x * a.x + a.y * a.y, m2 = middle.x * middle.x + middle.y * middle.y,
               e2 = end.x * end.x + end.y * end.y;
  const Point centre{(a2 * (middle.y - end.y) + m2 * (end.y - a.y) + e2 * (a.y - middle.y)) / d,
                     (a2 * (end.x - middle.x) + m2 * (a.x - end.x) + e2 * (middle.x - a.x)) / d};
  const auto angle = [&](Point p) { return user_angle(centre, p); };
  const double turn = 2 * std::numbers::pi;
  double to_end = std::fmod(angle(end) - angle(a) + 2 * turn, turn);
  const double to_middle = std::fmod(angle(middle) - angle(a) + 2 * turn, turn);
  if (to_middle > to_end) to_end -= turn;  // clockwise
  arc_around(centre, to_end / kRadians, chord_parameter);
  plot_point(end);
}

void Interpreter::cmd_at() {
  double v[5];
  int count = 0;
  while (count < 5 && reader_.next_number(v[count])) ++count;
  if (count < 4) return;
  arc_through(to_plotter(v[0], v[1]), to_plotter(v[2], v[3]), count >= 5 ? v[4] : kDefaultChord);
}

void Interpreter::cmd_rt() {
  double v[5];
  int count = 0;
  while (count < 5 && reader_.next_number(v[count])) ++count;
  if (count < 4) return;
  const Point origin = to_plotter(0, 0), a = state.pen.at;
  const auto relative = [&](double x, double y) {
    const Point p = to_plotter(x, y);
    return Point{a.x + p.x - origin.x, a.y + p.y - origin.y};
  };
  arc_through(relative(v[0], v[1]), relative(v[2], v[3]), count >= 5 ? v[4] : kDefaultChord);
}

void Interpreter::cmd_ct() {
  double mode = 0;
  reader_.next_number(mode);
  state.chords.by_deviation = mode == 1;
}

}  // namespace xy::hpgl::hpgl
