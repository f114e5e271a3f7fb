// Arcs and circles: AA (centre absolute), AR (centre relative to the pen),
// CI (a circle around the pen, which comes back to the centre) and CT (the
// chord parameter as an angle or, CT1, as the deviation of a chord from
// the arc). Centres and radii are in current units, angles in degrees,
// counter-clockwise positive; chords are 5 degrees unless the command says,
// held to 0.5 to 180 degrees. An arc is drawn from the pen's place, with
// the pen as it is; a circle always with the pen down, in polygon mode as
// a subpath of its own.

#include <algorithm>
#include <cmath>
#include <numbers>

#include "hpgl/hpgl2/dialect.h"

namespace xy::hpgl::hpgl2 {
namespace {

constexpr double kDefaultChord = 5.0;  // degrees
constexpr double kRadians = std::numbers::pi / 180.0;

}  // namespace

double Dialect::chord_angle(double parameter, double radius) const {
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

void Dialect::arc_around(Point centre, double sweep, double chord_parameter) {
  const Point start = state.pen.at;
  const double radius = std::hypot(start.x - centre.x, start.y - centre.y);
  if (!std::isfinite(sweep)) return;
  sweep = std::clamp(sweep, -3600.0, 3600.0);
  const double chord = chord_angle(chord_parameter, radius);
  const double begin = std::atan2(start.y - centre.y, start.x - centre.x);
  const int chords = std::max(1, static_cast<int>(std::ceil(std::fabs(sweep) / chord - 1e-9)));
  for (int i = 1; i <= chords; ++i) {
    const double a = begin + sweep * kRadians * i / chords;
    plot_point({centre.x + radius * std::cos(a), centre.y + radius * std::sin(a)});
  }
}

void Dialect::cmd_aa() {
  double v[4];
  int count = 0;
  while (count < 4 && reader_.next_number(v[count])) ++count;
  if (count < 3) return;
  arc_around(to_plotter(v[0], v[1]), v[2], count >= 4 ? v[3] : kDefaultChord);
}

void Dialect::cmd_ar() {
  double v[4];
  int count = 0;
  while (count < 4 && reader_.next_number(v[count])) ++count;
  if (count < 3) return;
  const Point origin = to_plotter(0, 0), step = to_plotter(v[0], v[1]);
  const Point centre{state.pen.at.x + step.x - origin.x, state.pen.at.y + step.y - origin.y};
  arc_around(centre, v[2], count >= 4 ? v[3] : kDefaultChord);
}

void Dialect::circle_at(Point centre, double radius, double chord_parameter) {
  const double chord = chord_angle(chord_parameter, radius);
  const int chords = std::max(2, static_cast<int>(std::ceil(360.0 / chord - 1e-9)));
  const bool down = state.pen.down;
  const Point first{centre.x + radius, centre.y};
  if (state.polygon.open) {
    state.polygon.new_subpath = true;
    state.pen.at = first;
  } else {
    move_to(first);
  }
  for (int i = 1; i <= chords; ++i) {
    const double a = 2 * std::numbers::pi * i / chords;
    draw_to({centre.x + radius * std::cos(a), centre.y + radius * std::sin(a)});
  }
  if (state.polygon.open) {
    state.polygon.new_subpath = true;
    state.pen.at = centre;
  } else {
    move_to(centre);
  }
  state.pen.down = down;
}

void Dialect::cmd_ci() {
  double radius = 0, chord = kDefaultChord;
  if (!reader_.next_number(radius)) return;
  reader_.next_number(chord);
  circle_at(state.pen.at, x_length(radius), chord);
}

void Dialect::cmd_ct() {
  double mode = 0;
  reader_.next_number(mode);
  state.chords.by_deviation = mode == 1;
}

}  // namespace xy::hpgl::hpgl2
