// The number rules: truncation toward zero, the low 16 bits, and what the
// conversions give where no integer can hold the value.

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "hpgl/numbers.h"

namespace xy {
namespace {

TEST(Numbers, TruncateToInt16) {
  const struct {
    const char* name;
    extended value;
    std::int16_t expected;
  } cases[] = {
      {"toward zero, positive", 2.9L, 2},
      {"toward zero, negative", -2.9L, -2},
      {"low 16 bits", 65537.0L, 1},
      {"32768 reads negative", 32768.0L, -32768},
      {"negative wraps", -65535.0L, 1},
      {"just below 2^63 keeps its low bits", 9223372036854774784.0L, -1024},
      {"2^63 and beyond", 9223372036854775808.0L, 0},
      {"huge negative", -1e30L, 0},
      {"infinity", std::numeric_limits<extended>::infinity(), 0},
      {"NaN", std::numeric_limits<extended>::quiet_NaN(), 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(truncate_to_int16(c.value), c.expected);
  }
}

TEST(Numbers, RoundToStep) {
  const struct {
    float value;
    std::int16_t expected;
  } cases[] = {{2.5f, 3}, {-2.5f, -2}, {-0.5f, 0}, {0.49999997f, 0}, {32767.5f, -32768},
               {65536.0f, 0}, {-1.5f, -1}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.value);
    EXPECT_EQ(round_to_step(c.value), c.expected);
  }
}

}  // namespace
}  // namespace xy
