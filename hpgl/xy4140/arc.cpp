// AA (arc absolute) and CI (circle): curves drawn as chains of straight
// chords of equal angle, each chord end handed to plot_to.
//
// The geometry is in plotter steps (four HP-GL units to a step) and angles
// in radians, measured from +X towards +Y. The chord ends must come out to
// the step as the plotter always drew them, so the arithmetic keeps the
// floating-point unit's rules exactly: every expression is formed at
// extended precision, every working value (centre, offsets, radius, angle,
// chord angle) is rounded to a 32-bit float when it is stored, sine, cosine
// and arc tangent take and give doubles, and the chord count is the
// extended quotient truncated toward zero. The angle grows by repeated
// 32-bit additions, so the last chord end carries their rounding.
//
// Each chord is one set_pen(4) and one plot_to: the pen line is written and
// the pen delay waited before every chord, even with the pen already down.
//
// Where the numbers give no drawable curve, the command does less and always
// ends: AA needs a centre and a sweep, CI a radius; a count of no chords, or
// of more than kMaxChords, draws nothing; a chord end that is no number or
// lies 2^63 steps or more out ends the chords there.

#include <cmath>
#include <cstdint>

#include "hpgl/xy4140/interpreter.h"
#include "hpgl/numbers.h"

namespace xy::hpgl::xy4140 {
namespace {

constexpr float kStepsPerUnit = 4.0f;          // HP-GL units per plotter step
constexpr float kDefaultChordDegrees = 5.0f;
constexpr double kReverse = -1.0;              // a negative sweep turns the chord angle
constexpr double kArcRadiansPerDegree = 0.017453292519943295;  // the double nearest pi/180
constexpr double kCircleRadiansPerDegree = 0.01745329;         // a little below pi/180
constexpr double kCircleEndAngle = 6.283404;                   // a little above 2 pi
constexpr float kHalfTurn = 3.1415927f;
constexpr float kQuarterTurn = 1.5707964f;
constexpr float kThreeQuarterTurn = 4.712389f;

float to_float(extended value) { return static_cast<float>(value); }
extended ext_f(float value) { return static_cast<extended>(value); }

// The platform's sine, cosine and arc tangent: a double in, a double out.
extended sine_of(extended angle) { return std::sin(static_cast<double>(angle)); }
extended cosine_of(extended angle) { return std::cos(static_cast<double>(angle)); }
extended arc_tangent_of(extended value) { return std::atan(static_cast<double>(value)); }

// Chords of an arc: |sweep / chord angle| truncated toward zero. Below 32768
// this is the 16-bit count the plotter always used. No value (0 / 0), an
// infinite quotient (a chord angle of 0) and one past kMaxChords give 0.
std::int64_t arc_chord_count(extended quotient) {
  const extended magnitude = std::fabs(quotient);
  if (!(magnitude < static_cast<extended>(kMaxChords + 1))) return 0;
  return truncate_to_int64(magnitude);
}

// The angle after one more chord of c.
float advance(float angle, float c) { return to_float(ext_f(c) + ext_f(angle)); }

// Chords of a circle of chord angle c: ends at c, 2c, 3c ... up to the last
// not above kCircleEndAngle, the first one whatever c is. A negative c goes
// round the other way, down to the last end not below -kCircleEndAngle.
// 0 when c is 0 or not finite, when the angle stops growing in 32 bits, or
// when the turn takes more than kMaxChords chords.
std::int64_t circle_chord_count(float c) {
  if (c == 0.0f || !std::isfinite(c)) return 0;
  float angle = c;
  for (std::int64_t chords = 1; chords <= kMaxChords; ++chords) {
    const float next = advance(angle, c);
    const bool past_the_end = c > 0.0f ? next > kCircleEndAngle : next < -kCircleEndAngle;
    if (past_the_end) return chords;
    if (next == angle) return 0;
    angle = next;
  }
  return 0;
}

// A chord end of radius r at `angle` around (cx, cy).
struct ChordEnd {
  float x, y;
  bool drawable() const { return converts_to_step(x) && converts_to_step(y); }
};

ChordEnd chord_end(float r, float angle, float cx, float cy) {
  return {to_float(ext_f(r) * cosine_of(ext_f(angle)) + ext_f(cx)),
          to_float(ext_f(r) * sine_of(ext_f(angle)) + ext_f(cy))};
}

}  // namespace

void Interpreter::cmd_arc() {
  const int count = parse_params();
  if (state.cmd_buf[1] != 'A') {
    report_unknown(state.cmd_buf.data());
    return;
  }
  // Without a centre and a sweep there is no arc: the command is ignored.
  if (count < 3) return;
  auto& p = state.params;
  if (count == 3) p[3] = kDefaultChordDegrees;

  const float cx = to_float(ext(p[0]) / ext_f(kStepsPerUnit));
  const float cy = to_float(ext(p[1]) / ext_f(kStepsPerUnit));
  const std::int64_t chords = arc_chord_count(ext(p[2]) / ext(p[3]));
  if (p[2] < 0) p[3] = static_cast<double>(ext(p[3]) * ext(kReverse));
  const float c = to_float(ext(p[3]) * ext(kArcRadiansPerDegree));

  // The arc starts at the pen: its angle and radius from the centre.
  const float dx = to_float(ext_f(state.plot_x) - ext_f(cx));
  const float dy = to_float(ext_f(state.plot_y) - ext_f(cy));
  float r = 0.0f;
  float a = 0.0f;
  if (dy == 0.0f) {
    r = to_float(std::fabs(static_cast<double>(dx)));
    a = dx >= 0.0f ? 0.0f : kHalfTurn;
  }
  if (dx == 0.0f) {
    r = to_float(std::fabs(static_cast<double>(dy)));
    a = dy >= 0.0f ? kQuarterTurn : kThreeQuarterTurn;
  }
  if (dx != 0.0f && dy != 0.0f) {
    // For dx < 0 the angle lies half a turn from the pen and r comes out
    // negative; the two cancel.
    a = to_float(arc_tangent_of(ext_f(dy) / ext_f(dx)));
    r = to_float(ext_f(dy) / sine_of(ext_f(a)));
  }

  for (std::int64_t i = 0; i < chords; ++i) {
    a = advance(a, c);
    const ChordEnd end = chord_end(r, a, cx, cy);
    if (!end.drawable()) return;
    state.plot_x = end.x;
    state.plot_y = end.y;
    set_pen(4);
    motion_->plot_to(state.plot_x, state.plot_y);
  }
}

void Interpreter::cmd_circle() {
  const int count = parse_params();
  if (state.cmd_buf[1] != 'I') {
    report_unknown(state.cmd_buf.data());
    return;
  }
  // Without a radius there is no circle: the command is ignored.
  if (count < 1) return;
  auto& p = state.params;
  if (count == 1) p[1] = kDefaultChordDegrees;

  const float r = to_float(ext(p[0]) / ext_f(kStepsPerUnit));
  const float c = to_float(ext(p[1]) * ext(kCircleRadiansPerDegree));
  const std::int64_t chords = circle_chord_count(c);
  const float cx = state.plot_x;
  const float cy = state.plot_y;
  const ChordEnd start{to_float(ext_f(cx) + ext_f(r)), cy};
  const ChordEnd centre{cx, cy};
  if (chords == 0 || !start.drawable() || !centre.drawable()) return;

  set_pen(0);
  motion_->plot_to(start.x, start.y);
  float a = c;
  for (std::int64_t i = 0; i < chords; ++i) {
    const ChordEnd end = chord_end(r, a, cx, cy);
    if (!end.drawable()) break;
    set_pen(4);
    motion_->plot_to(end.x, end.y);
    a = advance(a, c);
  }
  set_pen(0);
  motion_->plot_to(centre.x, centre.y);
}

}  // namespace xy::hpgl::xy4140
