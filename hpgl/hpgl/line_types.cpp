// Line types (LT): a stroke cut into dashes, the pen lifted between them.
// A pattern is a list of lengths in percent of its whole length, pen down
// and pen up in turn, as HP-GL/2 defines types 1 to 8 or UL redefines
// them (a user's piece of length 0 is a dot); its length is a
// percentage of the P1-P2 diagonal (default 4 %) or, with LT's third
// parameter 1, millimetres. A fixed pattern runs on from one stroke to the
// next (HP's dots, pieces of length 0, are pieces of 1 %); an adaptive one (negative type) starts afresh on each stroke and is
// stretched to fit it a whole number of times. LT0 draws a dot at each
// stroke's end.

#include <algorithm>
#include <cmath>
#include <span>

#include "hpgl/hpgl/interpreter.h"
#include "hpgl/numbers.h"

namespace xy::hpgl::hpgl {
namespace {

constexpr double kPattern1[] = {1, 99};
constexpr double kPattern2[] = {50, 50};
constexpr double kPattern3[] = {70, 30};
constexpr double kPattern4[] = {80, 10, 1, 9};
constexpr double kPattern5[] = {70, 10, 10, 10};
constexpr double kPattern6[] = {50, 10, 10, 10, 10, 10};
constexpr double kPattern7[] = {70, 10, 1, 9, 1, 9};
constexpr double kPattern8[] = {50, 10, 1, 9, 10, 10, 1, 9};

std::span<const double> default_pattern(int type) {
  switch (type) {
    case 1: return kPattern1;
    case 2: return kPattern2;
    case 3: return kPattern3;
    case 4: return kPattern4;
    case 5: return kPattern5;
    case 6: return kPattern6;
    case 7: return kPattern7;
    default: return kPattern8;
  }
}

std::span<const double> pattern_of(const UserLineTypes& user, int type) {
  const UserLineTypes::Pattern& own = user.patterns[static_cast<std::size_t>(type - 1)];
  if (own.count > 0) return {own.pieces.data(), own.count};
  return default_pattern(type);
}

}  // namespace

// UL index, piece, piece...: the pattern LT index (and -index) draws from
// now on, its pieces scaled to percent of their sum; UL index alone gives
// the type back its own pattern, UL; all of them. A pattern with no length
// at all, or more pieces than HP-GL/2 allows, changes nothing.
void Interpreter::cmd_ul() {
  UserLineTypes& user = state.user_lines;
  double index = 0;
  if (!reader_.next_number(index)) {
    user = UserLineTypes{};
    return;
  }
  UserLineTypes::Pattern pattern;
  bool fits = true;
  for (double piece; reader_.next_number(piece);) {
    if (pattern.count == UserLineTypes::kMostPieces || !(piece >= 0) || !std::isfinite(piece)) fits = false;
    if (fits) pattern.pieces[pattern.count++] = piece;
  }
  if (!(index >= 1 && index < 9) || !fits) return;
  double sum = 0;
  for (std::size_t i = 0; i < pattern.count; ++i) sum += pattern.pieces[i];
  if (pattern.count > 0 && !(sum > 0 && std::isfinite(sum))) return;
  for (std::size_t i = 0; i < pattern.count; ++i) pattern.pieces[i] *= 100 / sum;
  user.patterns[static_cast<std::size_t>(index) - 1] = pattern;
}

void Interpreter::cmd_lt() {
  LineType& line = state.line;
  double type = 0, length = 4, mode = 0;
  if (!reader_.next_number(type)) {
    line.solid = true;
    return;
  }
  const bool has_length = reader_.next_number(length);
  if (has_length) reader_.next_number(mode);
  const int pattern = clamped_integer(type);
  if (pattern > 8 || pattern < -8) return;  // no such type: the line type stays
  line.solid = false;
  line.pattern = pattern;
  if (has_length && length > 0) {
    line.length = length;
    line.absolute = mode == 1;
  }
  line.phase = 0;
}

void Interpreter::draw_to(Point to) {
  const LineType& line = state.line;
  const Point from = state.pen.at;
  if (state.polygon.open) {
    add_corner(to, false);
    state.pen.at = to;
    return;
  }
  if (line.solid) return stroke_to(to);
  if (line.pattern == 0) {
    // Dots at the stroke's ends.
    move_to(to);
    dot_here();
    return;
  }
  const double dx = to.x - from.x, dy = to.y - from.y;
  const double stroke = std::hypot(dx, dy);
  if (stroke == 0) return stroke_to(to);
  const Scaling& s = state.scaling;
  double period = line.absolute ? line.length * kUnitsPerMillimetre
                                : line.length / 100 * std::hypot(s.p2.x - s.p1.x, s.p2.y - s.p1.y);
  if (!(period > 1)) period = 1;
  // A stroke of more than 100,000 patterns (far off the travel) is dashed
  // coarser, so that it cannot hold the run.
  period = std::max(period, stroke / 100'000);
  if (!std::isfinite(stroke)) return stroke_to(to);
  double phase = line.phase;
  if (line.pattern < 0) {
    period = stroke / std::max(1.0, std::round(stroke / period));
    phase = 0;
  }
  const std::span<const double> pattern = pattern_of(state.user_lines, std::abs(line.pattern));
  const auto length_of = [&](std::size_t piece) { return pattern[piece] / 100 * period; };
  // The piece of the pattern the phase falls in, and what is left of it.
  std::size_t piece = 0;
  double before = 0;  // the pattern's length before the piece
  const double into = std::fmod(phase, period);
  while (piece + 1 < pattern.size() && before + length_of(piece) < into) before += length_of(piece++);
  double left = std::max(before + length_of(piece) - into, 0.0);
  double done = 0;  // plotter units of the stroke gone through
  if (length_of(piece) <= 0 && piece % 2 == 0) dot_here();  // a user's dot at the start
  while (done < stroke) {
    if (left <= 0) {
      before = piece + 1 == pattern.size() ? 0 : before + length_of(piece);
      piece = (piece + 1) % pattern.size();
      left = length_of(piece);
      if (left <= 0 && piece % 2 == 0) {
        // A user's dot: the pen lowered where the stroke has come to.
        const double t = done / stroke;
        state.pen.at = {from.x + dx * t, from.y + dy * t};
        dot_here();
      }
      continue;
    }
    const double step = std::min(left, stroke - done);
    done += step;
    left -= step;
    const double t = done / stroke;
    const Point end{from.x + dx * t, from.y + dy * t};
    if (piece % 2 == 0) {
      stroke_to(end);
    } else {
      lift();
      state.pen.at = end;
    }
  }
  state.line.phase = line.pattern < 0 ? 0 : before + length_of(piece) - left;
  state.pen.at = to;
}

}  // namespace xy::hpgl::hpgl
