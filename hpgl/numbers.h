#pragma once
// The plotter's number rules in one place. Expressions that the original ran
// on the floating-point unit's extended precision use `extended` (80-bit long
// double on x86-64); working values are stored as float, commands carry
// double. Every conversion to an integer is defined for every input.

#include <cmath>
#include <cstdint>

namespace xy {

using extended = long double;

constexpr extended ext(double value) { return static_cast<extended>(value); }

// Truncates toward zero to a 64-bit integer. NaN, infinities and values of
// 2^63 or more in magnitude give INT64_MIN, the x87's "integer indefinite".
inline std::int64_t truncate_to_int64(extended value) {
  constexpr extended limit = 9223372036854775808.0L;  // 2^63
  if (!(value > -limit && value < limit)) return INT64_MIN;
  return static_cast<std::int64_t>(value);
}

// Truncates toward zero and keeps the low 16 bits as a signed value.
inline std::int16_t truncate_to_int16(extended value) {
  return static_cast<std::int16_t>(
      static_cast<std::uint16_t>(static_cast<std::uint64_t>(truncate_to_int64(value))));
}

// floor(v + 0.5) with the sum formed exactly, low 16 bits kept: halves go
// up. This is truncate_to_int16(floor(extended(v) + 0.5)) for every float,
// done in double, which spares the x87 its rounding-mode switches at every
// point of a drawing. The double sum lands on the same side of every whole
// number as the exact one: below 2^23 a float has few enough bits, from
// there on it is whole, and from 2^52 on it is even, so v + 0.5 rounds back
// to v.
inline std::int16_t round_to_step(float value) {
  const double rounded = std::floor(static_cast<double>(value) + 0.5);
  constexpr double limit = 9223372036854775808.0;  // 2^63
  const std::int64_t whole =
      rounded > -limit && rounded < limit ? static_cast<std::int64_t>(rounded) : INT64_MIN;
  return static_cast<std::int16_t>(static_cast<std::uint16_t>(static_cast<std::uint64_t>(whole)));
}

// True when round_to_step forms a real whole step of `value`: not NaN, and
// the rounded value below 2^63 in magnitude, where the integer conversion
// still holds it (beyond, only the integer indefinite is left).
inline bool converts_to_step(float value) {
  constexpr extended limit = 9223372036854775808.0L;  // 2^63
  const extended rounded = std::floor(static_cast<extended>(value) + 0.5L);
  return rounded > -limit && rounded < limit;
}

// HP-GL's clamped integer: the nearest whole number (halves away from
// zero), held to -32768 to 32767; NaN gives 0. Every integer parameter of
// the hpgl dialect (a type, a mode, a pen, an angle in quarter turns) is
// read through it, so that 10^40 is 32767 rather than undefined.
inline int clamped_integer(double value) {
  if (std::isnan(value)) return 0;
  if (value >= 32767.0) return 32767;
  if (value <= -32768.0) return -32768;
  return static_cast<int>(std::round(value));
}

}  // namespace xy
