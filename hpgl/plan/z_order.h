#pragma once
// Z order (Morton order) of places in the plane: the bits of x and y
// interleaved into one key, so that places near on the paper mostly come
// near in the order of their keys, and the places under any power-of-two
// square of the plane come together. And a sort by such keys in a few
// linear passes (least significant digit first), for the millions of
// stroke ends a large drawing has.

#include <cstdint>
#include <span>
#include <vector>

namespace xy::hpgl::plan {

// The bits of x and y interleaved: x's at the even places, y's at the odd.
std::uint64_t z_key(std::uint32_t x, std::uint32_t y);

// The indices 0 .. keys.size() - 1 in the order of their keys, equal keys
// in the order of their indices.
std::vector<std::uint32_t> sorted_by_key(std::span<const std::uint64_t> keys);

}  // namespace xy::hpgl::plan
