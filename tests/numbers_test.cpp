// The conversions of the plotter's number rules over every kind of value:
// each is defined for NaN, infinities and magnitudes beyond 2^63 (the
// sanitizer build would stop at an undefined one) and keeps the low 16 bits
// of whatever fits.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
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

// round_to_step is the extended-precision rule floor(v + 0.5), truncated,
// low 16 bits, for every kind of float: around the halves, where floats
// turn whole (2^23), around 2^63, denormals, and a stride over all 2^32
// bit patterns.
TEST(Numbers, RoundToStepIsTheExtendedRuleForEveryFloat) {
  const auto rule = [](float value) { return truncate_to_int16(std::floor(ext(value) + 0.5L)); };
  const auto check = [&](float value) {
    ASSERT_EQ(round_to_step(value), rule(value)) << std::hexfloat << value;
  };
  const auto around = [&](float centre) {
    float below = centre, above = centre;
    for (int i = 0; i < 32; ++i) {
      check(below), check(above);
      below = std::nextafter(below, -HUGE_VALF);
      above = std::nextafter(above, HUGE_VALF);
    }
  };
  for (float half = 0.5f; half < 1000.0f; half += 1.0f) around(half), around(-half);
  for (const float edge : {32767.5f, 32768.5f, 65535.5f, 65536.5f, 4194303.5f, 8388607.5f,
                           8388608.0f, 16777216.0f, 9223372036854775808.0f, 1e-45f, 1.2e-38f})
    around(edge), around(-edge);
  for (std::uint64_t bits = 0; bits < (1ull << 32); bits += 65521) {
    const auto pattern = static_cast<std::uint32_t>(bits);
    float value;
    std::memcpy(&value, &pattern, sizeof value);
    check(value);
  }
}

}  // namespace
}  // namespace xy
