/*
 * Builds Morton keys by spreading bits, and orders indices by key with a radix sort of 11 bits a
 * pass that stops at the largest key's top bit.
 */
#include "hpgl/plan/z_order.h"

#include <algorithm>
#include <array>
#include <bit>

namespace xy::hpgl::plan {
namespace {

constexpr int kDigitBits = 11;
constexpr std::size_t kDigits = std::size_t{1} << kDigitBits;

// Bit i ends up at place 2i: 3 (binary 11) becomes 5 (101), so z_key(3, 1) is 5 | 2 = 7.
std::uint64_t spread(std::uint32_t value) {
  std::uint64_t v = value;
  v = (v | (v << 16)) & 0x0000FFFF0000FFFFull;
  v = (v | (v << 8)) & 0x00FF00FF00FF00FFull;
  v = (v | (v << 4)) & 0x0F0F0F0F0F0F0F0Full;
  v = (v | (v << 2)) & 0x3333333333333333ull;
  return (v | (v << 1)) & 0x5555555555555555ull;
}

}  // namespace

std::uint64_t z_key(std::uint32_t x, std::uint32_t y) { return spread(x) | (spread(y) << 1); }

std::vector<std::uint32_t> sorted_by_key(std::span<const std::uint64_t> keys) {
  const std::size_t count = keys.size();
  std::vector<std::uint32_t> order(count), other(count);
  for (std::size_t i = 0; i < count; ++i) order[i] = static_cast<std::uint32_t>(i);
  std::uint64_t largest = 0;
  for (const std::uint64_t key : keys) largest = std::max(largest, key);
  // When the keys are all 0 this is 0: no pass runs and the indices stay in order.
  const int bits = 64 - std::countl_zero(largest);
  // Each pass a stable counting sort by one digit, the lowest first.
  for (int shift = 0; shift < bits; shift += kDigitBits) {
    std::array<std::uint32_t, kDigits + 1> starts{};
    // Counted one place up, so that after the summing starts[d] is the number of keys with a
    // smaller digit, where digit d's run begins.
    for (const std::uint64_t key : keys) ++starts[((key >> shift) & (kDigits - 1)) + 1];
    for (std::size_t d = 1; d <= kDigits; ++d) starts[d] += starts[d - 1];
    for (const std::uint32_t index : order) other[starts[(keys[index] >> shift) & (kDigits - 1)]++] = index;
    order.swap(other);
  }
  return order;
}

}  // namespace xy::hpgl::plan
