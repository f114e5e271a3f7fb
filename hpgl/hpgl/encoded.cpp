// PE, the encoded polyline of HP-GL/2: numbers as base-64 digits (base 32
// after the flag '7'), least significant first, the last digit marked;
// the lowest bit of a number is its sign. Pairs are relative moves in
// current units, drawn with the pen down, unless a flag comes before them:
// '<' the next pair is a pen-up move, '=' it is absolute, '>' a number of
// fractional bits follows, ':' a pen number follows. PE's data holds
// letters, so it ends only at ';' (or an escape, or the end of the file).
//
// In 8-bit mode the digits are 63 to 126 (value c - 63) and the last digit
// 191 to 254 (c - 191); in 7-bit mode 63 to 94 and the last 95 to 126.

#include <algorithm>
#include <cmath>

#include "hpgl/hpgl/interpreter.h"
#include "hpgl/numbers.h"

namespace xy::hpgl::hpgl {
namespace {

constexpr int kEscape = 0x1B;

struct Decoder {
  bool seven_bit = false;
  double fraction = 1;  // the divisor of the fractional bits
};

}  // namespace

void Interpreter::cmd_pe() {
  Decoder decoder;
  bool pen_up_next = false, absolute_next = false;
  enum class Expect { kX, kY, kPen, kFraction } expect = Expect::kX;
  double x = 0;
  std::uint64_t value = 0, scale = 1;
  for (;;) {
    const int c = reader_.next_byte();
    if (c < 0 || c == ';') break;
    if (c == kEscape) {
      reader_.put_back(c);
      break;
    }
    // Flags (all below the digits).
    if ((c == '<' || c == '=' || c == '>' || c == ':' || c == '7')) {
      if (c == '<') pen_up_next = true;
      if (c == '=') absolute_next = true;
      if (c == '>') expect = Expect::kFraction;
      if (c == ':') expect = Expect::kPen;
      if (c == '7') decoder.seven_bit = true;
      continue;
    }
    const int base = decoder.seven_bit ? 32 : 64;
    bool last = false;
    int digit;
    if (c >= 63 && c < 63 + base) {
      digit = c - 63;
    } else if (decoder.seven_bit && c >= 95 && c <= 126) {
      digit = c - 95;
      last = true;
    } else if (!decoder.seven_bit && c >= 191 && c <= 254) {
      digit = c - 191;
      last = true;
    } else {
      continue;  // blanks and line ends between digits
    }
    if (scale < (std::uint64_t{1} << 50)) value += static_cast<std::uint64_t>(digit) * scale;
    scale *= static_cast<std::uint64_t>(base);
    if (!last) continue;
    const double number = (value & 1 ? -1.0 : 1.0) * static_cast<double>(value >> 1);
    value = 0;
    scale = 1;
    switch (expect) {
      case Expect::kFraction:
        // More than 31 fractional bits would only make every pair 0.
        decoder.fraction = std::ldexp(1.0, std::min(clamped_integer(std::fabs(number)), 31));
        expect = Expect::kX;
        break;
      case Expect::kPen:
        expect = Expect::kX;
        break;  // a pen change inside PE is the pen the plotter already has
      case Expect::kX:
        x = number / decoder.fraction;
        expect = Expect::kY;
        break;
      case Expect::kY: {
        const double y = number / decoder.fraction;
        Point to;
        if (absolute_next) {
          to = to_plotter(x, y);
        } else {
          const Point origin = to_plotter(0, 0), step = to_plotter(x, y);
          to = {state.pen.at.x + step.x - origin.x, state.pen.at.y + step.y - origin.y};
        }
        state.pen.down = !pen_up_next;
        if (pen_up_next) lift();
        plot_point(to);
        pen_up_next = absolute_next = false;
        expect = Expect::kX;
        break;
      }
    }
  }
}

}  // namespace xy::hpgl::hpgl
