// The conversions of the plotter's number rules over every kind of value:
// each is defined for NaN, infinities and magnitudes beyond 2^63 (the
// sanitizer build would stop at an undefined one) and keeps the low 16 bits
// of whatever fits.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>

#include "hpgl/numbers.h"

namespace xy {
namespace {

TEST(Numbers, TruncateToInt16KeepsTheLow16BitsOfWhatFits) {
  struct Case {
    const char* name;
    extended value;
    std::int16_t expected;
  };
  constexpr extended kInfinity = std::numeric_limits<extended>::infinity();
  const Case cases[] = {
      {"toward zero, positive", 1.9L, 1},
      {"toward zero, negative", -1.9L, -1},
      {"the largest 16-bit value", 32767.99L, 32767},
      {"the smallest 16-bit value", -32768.5L, -32768},
      {"32768 reads as negative", 32768.0L, -32768},
      {"65535 reads as -1", 65535.0L, -1},
      {"65536 above a value is that value", 65541.0L, 5},
      {"one below -32768 wraps", -32769.0L, 32767},
      {"2^62 + 7, exact at extended precision", 4611686018427387911.0L, 7},
      {"just below 2^63", 9223372036854775807.0L, -1},
      {"2^63: the integer indefinite", 9223372036854775808.0L, 0},
      {"-2^63", -9223372036854775808.0L, 0},
      {"beyond 2^63", 1e30L, 0},
      {"beyond -2^63", -1e30L, 0},
      {"infinity", kInfinity, 0},
      {"minus infinity", -kInfinity, 0},
      {"NaN", std::numeric_limits<extended>::quiet_NaN(), 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(truncate_to_int16(c.value), c.expected);
  }
}

TEST(Numbers, RoundToStepSendsHalvesUp) {
  struct Case {
    const char* name;
    float value;
    std::int16_t expected;
  };
  constexpr float kInfinity = std::numeric_limits<float>::infinity();
  const Case cases[] = {
      {"2.5 goes up", 2.5f, 3},
      {"-2.5 goes up", -2.5f, -2},
      {"-0.5 goes to 0", -0.5f, 0},
      {"just below a half stays", 2.4999998f, 2},
      {"a negative position wraps", -1.0f, -1},
      {"65535.5 goes up to 65536, the pattern of 0", 65535.5f, 0},
      {"a float beyond 2^63", 1e30f, 0},
      {"the largest float", std::numeric_limits<float>::max(), 0},
      {"infinity", kInfinity, 0},
      {"minus infinity", -kInfinity, 0},
      {"NaN", std::numeric_limits<float>::quiet_NaN(), 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(round_to_step(c.value), c.expected);
  }
}

}  // namespace
}  // namespace xy
