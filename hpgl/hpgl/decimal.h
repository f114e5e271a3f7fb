#pragma once
// The power of ten a number of the hpgl reader is scaled by. The reader
// keeps 18 significant digits as a whole number (the mantissa); each digit
// beyond them multiplies it by ten, each fraction digit kept divides it by
// ten. The count is held within ±kMostExponent: a mantissa of 1 to
// 10^18 - 1 times 10^400 is already an infinity and times 10^-400 already 0,
// so a run of digits of any length (2^31 nines and more) reads as the value
// 400 nines give, and the count cannot overflow.

#include <cstdint>

namespace xy::hpgl::hpgl {

class DecimalExponent {
 public:
  static constexpr int kMostExponent = 400;

  // One digit beyond the kept ones (times ten).
  void up() {
    if (value_ < kMostExponent) ++value_;
  }
  // One fraction digit kept (divided by ten).
  void down() {
    if (value_ > -kMostExponent) --value_;
  }
  int value() const { return value_; }

  // `mantissa` times ten to the power counted, rounded at each factor of
  // at most 10^18 as the reader always has.
  double scale(std::uint64_t mantissa) const {
    static constexpr double kPowers[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,
                                         1e7,  1e8,  1e9,  1e10, 1e11, 1e12, 1e13,
                                         1e14, 1e15, 1e16, 1e17, 1e18};
    double result = static_cast<double>(mantissa);
    int exponent = value_;
    while (exponent < 0) {
      const int part = exponent < -18 ? 18 : -exponent;
      result /= kPowers[part];
      exponent += part;
    }
    while (exponent > 0) {
      const int part = exponent > 18 ? 18 : exponent;
      result *= kPowers[part];
      exponent -= part;
    }
    return result;
  }

 private:
  int value_ = 0;
};

}  // namespace xy::hpgl::hpgl
