// Scaling and the drawing's frame: IN and DF, P1 and P2 (IP, IR), user
// units (SC), the window (IW), the turn of the frame (RO), the paper (PS)
// and the hard-clip limits: the travel, or the part of it the paper covers.
//
// The drawing's frame is the plotter's turned by RO about the hard-clip
// area: at RO90 its X runs up the plotter's Y and its origin is the area's
// lower right corner. SC maps user units onto P1-P2 (anisotropic;
// isotropic, the square scale placed by its left and bottom percentages;
// or a point and factor, type 2). HP's P1 and P2 at IN differ by model;
// here they are (0, 0) and (10000, 7500), the frame generators write SC
// for.

#include <algorithm>
#include <cmath>

#include "hpgl/hpgl/interpreter.h"
#include "hpgl/numbers.h"

namespace xy::hpgl::hpgl {
namespace {

// The most steps the driver can count: hard-clip limits never pass it.
constexpr double kMostSteps = 65535.0;

// Where a stage's strokes are held when the travel does not hold them:
// 25 km each way, far beyond any drawing, and within what a float step
// keeps to a few steps.
constexpr double kFarUnits = 1e9;
constexpr Rectangle kFar{-kFarUnits, -kFarUnits, kFarUnits, kFarUnits};

}  // namespace

Point Interpreter::page_size() const {
  Point size{std::min<double>(travel.width, kMostSteps) * kUnitsPerStep,
             std::min<double>(travel.height, kMostSteps) * kUnitsPerStep};
  if (const auto& paper = state.scaling.paper) {
    size.x = std::min(size.x, paper->x);
    size.y = std::min(size.y, paper->y);
  }
  return size;
}

Rectangle Interpreter::hard_clip() const {
  const Point page = page_size();
  const double width = page.x, height = page.y;
  if (state.scaling.rotation == 90 || state.scaling.rotation == 270) return {0, 0, height, width};
  return {0, 0, width, height};
}

Rectangle Interpreter::clip_area() const {
  const Rectangle hard = travel_clip == TravelClip::kAtTheTravel ? hard_clip() : kFar;
  return state.scaling.window ? hard.intersection(*state.scaling.window) : hard;
}

void Interpreter::update_clip() {
  hard_clip_ = travel_clip == TravelClip::kAtTheTravel ? hard_clip() : kFar;
  clip_ = clip_area();
  meant_clip_ = state.scaling.window ? kFar.intersection(*state.scaling.window) : kFar;
}

Point Interpreter::to_physical(Point p) const {
  const Point page = page_size();
  const double width = page.x, height = page.y;
  switch (state.scaling.rotation) {
    case 90: return {width - p.y, p.x};
    case 180: return {width - p.x, height - p.y};
    case 270: return {p.y, height - p.x};
    default: return p;
  }
}

Point Interpreter::to_plotter(double x, double y) const {
  const Scaling& s = state.scaling;
  if (!s.on) return {x, y};
  return {x * s.x_factor + s.x_offset, y * s.y_factor + s.y_offset};
}

double Interpreter::x_length(double length) const {
  return state.scaling.on ? length * std::fabs(state.scaling.x_factor) : length;
}

void Interpreter::update_scaling() {
  Scaling& s = state.scaling;
  if (!s.on) return;
  if (s.type == 2) {
    // SC x min, x factor, y min, y factor, 2: P1 is (x min, y min).
    s.x_factor = s.x_max;
    s.y_factor = s.y_max;
  } else {
    const double x_span = s.x_max - s.x_min, y_span = s.y_max - s.y_min;
    s.x_factor = x_span != 0 ? (s.p2.x - s.p1.x) / x_span : 1;
    s.y_factor = y_span != 0 ? (s.p2.y - s.p1.y) / y_span : 1;
    if (s.type == 1) {
      const double factor = std::min(std::fabs(s.x_factor), std::fabs(s.y_factor));
      s.x_factor = std::copysign(factor, s.x_factor);
      s.y_factor = std::copysign(factor, s.y_factor);
      // What the square scale leaves of P1-P2, placed by left and bottom.
      const double x_spare = (s.p2.x - s.p1.x) - s.x_factor * x_span;
      const double y_spare = (s.p2.y - s.p1.y) - s.y_factor * y_span;
      s.x_offset = s.p1.x + x_spare * s.left / 100 - s.x_min * s.x_factor;
      s.y_offset = s.p1.y + y_spare * s.bottom / 100 - s.y_min * s.y_factor;
      return;
    }
  }
  s.x_offset = s.p1.x - s.x_min * s.x_factor;
  s.y_offset = s.p1.y - s.y_min * s.y_factor;
}

// IN (whole) sets everything as at the start; DF keeps P1, P2, the turn and
// the pen's place.
void Interpreter::reset(bool whole) {
  const Scaling scaling = state.scaling;
  const PenState pen = state.pen;
  const double pen_width = state.fill.pen_width;
  state = DialectState{};
  state.pen.at = pen.at;
  state.pen.pen = pen.pen;
  state.pen.carriage_return = pen.at;
  state.fill.pen_width = pen_width;
  state.scaling.paper = scaling.paper;  // the paper stays in, IN or not
  if (!whole) {
    state.scaling.p1 = scaling.p1;
    state.scaling.p2 = scaling.p2;
    state.scaling.rotation = scaling.rotation;
    state.pen.down = pen.down;
  }
  update_clip();
}

void Interpreter::cmd_in() {
  lift();
  reset(true);
  double ignored;
  reader_.next_number(ignored);
}

void Interpreter::cmd_df() { reset(false); }

void Interpreter::cmd_ip() {
  Scaling& s = state.scaling;
  double v[4];
  int count = 0;
  while (count < 4 && reader_.next_number(v[count])) ++count;
  if (count == 0) {
    s.p1 = kDefaultP1;
    s.p2 = kDefaultP2;
  } else if (count >= 2) {
    const Point size{s.p2.x - s.p1.x, s.p2.y - s.p1.y};
    s.p1 = {v[0], v[1]};
    // With P1 alone, P2 follows it and the frame keeps its size.
    s.p2 = count >= 4 ? Point{v[2], v[3]} : Point{v[0] + size.x, v[1] + size.y};
  }
  update_scaling();
}

void Interpreter::cmd_ir() {
  Scaling& s = state.scaling;
  const Rectangle hard = hard_clip();
  double v[4];
  int count = 0;
  while (count < 4 && reader_.next_number(v[count])) ++count;
  const auto at = [&](double px, double py) {
    return Point{hard.left + (hard.right - hard.left) * px / 100,
                 hard.bottom + (hard.top - hard.bottom) * py / 100};
  };
  if (count == 0) {
    s.p1 = kDefaultP1;
    s.p2 = kDefaultP2;
  } else if (count >= 2) {
    const Point size{s.p2.x - s.p1.x, s.p2.y - s.p1.y};
    s.p1 = at(v[0], v[1]);
    s.p2 = count >= 4 ? at(v[2], v[3]) : Point{s.p1.x + size.x, s.p1.y + size.y};
  }
  update_scaling();
}

void Interpreter::cmd_sc() {
  Scaling& s = state.scaling;
  double v[7];
  int count = 0;
  while (count < 7 && reader_.next_number(v[count])) ++count;
  if (count < 4) {
    s.on = false;  // SC; ends user units
    return;
  }
  s.on = true;
  s.x_min = v[0];
  s.x_max = v[1];
  s.y_min = v[2];
  s.y_max = v[3];
  s.type = count >= 5 ? clamped_integer(v[4]) : 0;
  s.left = count >= 6 ? v[5] : 50;
  s.bottom = count >= 7 ? v[6] : 50;
  update_scaling();
}

void Interpreter::cmd_iw() {
  double v[4];
  int count = 0;
  while (count < 4 && reader_.next_number(v[count])) ++count;
  if (count < 4) {
    state.scaling.window.reset();
  } else {
    const Point a = to_plotter(v[0], v[1]), b = to_plotter(v[2], v[3]);
    state.scaling.window = Rectangle{std::min(a.x, b.x), std::min(a.y, b.y), std::max(a.x, b.x),
                                     std::max(a.y, b.y)};
  }
  update_clip();
}

// PS length, width: the paper's size, which becomes the hard-clip area
// (within the travel), the frame RO turns about, and P1 and P2 at its
// corners, as HP-GL/2 sets them; a length alone keeps the travel's other
// side. PS; is the whole travel again.
//
// The 7475A's and 7550A's PS takes a paper-size code instead: PS0 to PS3
// the large sheet, PS4 the small one. A single whole number 0 to 4 is such
// a code, whatever else the file holds: as a length it would be a paper of
// at most 0.1 mm, which no plotter takes. A code selects ISO A3 (420 x 297
// mm) or A4 (297 x 210 mm) as the hard-clip area and leaves P1 and P2,
// which the 7475A's drawings are written for, where they are.
void Interpreter::cmd_ps() {
  double length, width;
  Scaling& s = state.scaling;
  const bool has_length = reader_.next_number(length);
  const bool has_width = has_length && reader_.next_number(width);
  if (has_length && !has_width && length >= 0 && length <= 4 && length == std::floor(length)) {
    s.paper = length == 4 ? Point{297 * kUnitsPerMillimetre, 210 * kUnitsPerMillimetre}
                          : Point{420 * kUnitsPerMillimetre, 297 * kUnitsPerMillimetre};
    update_clip();
    return;
  }
  if (!has_length || !(length > 0)) {
    s.paper.reset();
  } else {
    const double travel_width = std::min<double>(travel.height, kMostSteps) * kUnitsPerStep;
    s.paper = Point{length, has_width && width > 0 ? width : travel_width};
  }
  const Rectangle hard = hard_clip();
  s.p1 = {0, 0};
  s.p2 = {hard.right, hard.top};
  update_scaling();
  update_clip();
}

void Interpreter::cmd_ro() {
  double angle = 0;
  reader_.next_number(angle);
  const int turn = ((clamped_integer(angle) % 360) + 360) % 360;
  state.scaling.rotation = turn == 90 || turn == 180 || turn == 270 ? turn : 0;
  state.scaling.window.reset();
  update_clip();
}

}  // namespace xy::hpgl::hpgl
