// The improvement's path in blocks against a plain array of the same
// moves: after every run turned round and every chain moved, the same
// elements in the same order, each turned the same way, with the same
// places, next and previous.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "hpgl/plan/path.h"

namespace xy::hpgl::plan {
namespace {

// The reference model: `order` holds the elements by place, while `turned` is indexed by element,
// so a flag stays with its element when that moves.
struct Plain {
  std::vector<std::uint32_t> order;
  std::vector<bool> turned;

  explicit Plain(std::uint32_t size) : turned(size) {
    for (std::uint32_t i = 0; i < size; ++i) order.push_back(i);
  }
  std::size_t place(std::uint32_t e) const { return std::find(order.begin(), order.end(), e) - order.begin(); }
  // Both ends are included. Turning places 1 to 2 of 0 1 2 3 gives 0 2 1 3, with 1 and 2 each
  // flipped.
  void reverse(std::size_t first, std::size_t last) {
    std::reverse(order.begin() + first, order.begin() + last + 1);
    for (std::size_t i = first; i <= last; ++i) turned[order[i]] = !turned[order[i]];
  }
  // `behind` is a place before the removal and must lie outside the chain. Its element is
  // remembered because erasing shifts the places: moving places 1 to 2 of 0 1 2 3 4 behind place
  // 4, turned, gives 0 3 4 2 1.
  void move(std::size_t first, std::size_t last, std::size_t behind, bool turn) {
    std::vector<std::uint32_t> chain(order.begin() + first, order.begin() + last + 1);
    const std::uint32_t anchor = order[behind];
    order.erase(order.begin() + first, order.begin() + last + 1);
    if (turn) {
      std::reverse(chain.begin(), chain.end());
      for (const std::uint32_t e : chain) turned[e] = !turned[e];
    }
    order.insert(order.begin() + place(anchor) + 1, chain.begin(), chain.end());
  }
};

// Returns void because the ASSERT macros need it; a failure leaves only this function, so the
// caller has to check for one.
void expect_same(const Path& path, const Plain& plain) {
  std::vector<std::uint32_t> walked;
  path.for_each([&](std::uint32_t e) { walked.push_back(e); });
  ASSERT_EQ(walked, plain.order);
  for (std::size_t i = 0; i < plain.order.size(); ++i) {
    const std::uint32_t e = plain.order[i];
    ASSERT_EQ(path.position(e), i) << "element " << e;
    ASSERT_EQ(path.turned(e), plain.turned[e]) << "element " << e;
    ASSERT_EQ(path.next(e), i + 1 < plain.order.size() ? plain.order[i + 1] : Path::kEnd) << "element " << e;
    ASSERT_EQ(path.previous(e), i > 0 ? plain.order[i - 1] : Path::kEnd) << "element " << e;
  }
}

TEST(PlanPath, TurnsAndMovesAsAPlainArrayWould) {
  for (const std::uint32_t size : {2u, 3u, 17u, 100u, 1000u}) {
    // Seeded by the size, so every run repeats the same moves.
    std::uint64_t state = size;
    const auto below = [&](std::uint64_t bound) {
      state = state * 6364136223846793005ull + 1442695040888963407ull;
      // The high bits are used, as the low bits of such a generator repeat after short periods.
      return static_cast<std::size_t>((state >> 33) % bound);
    };
    Path path(size);
    Plain plain(size);
    for (int step = 0; step < 3000; ++step) {
      SCOPED_TRACE("size " + std::to_string(size) + ", step " + std::to_string(step));
      // The first element never moves: runs and chains begin after it.
      std::size_t first = 1 + below(size - 1), last = 1 + below(size - 1);
      if (first > last) std::swap(first, last);
      if (below(2) == 0 || size < 5) {
        // The path is named elements and the array places, so the path must go first:
        // plain.reverse() changes the `order` these are read from.
        path.reverse(plain.order[first], plain.order[last]);
        plain.reverse(first, last);
      } else {
        last = std::min(first + below(3), std::size_t{size} - 1);
        std::size_t behind = below(size);
        // Skips a chain put behind itself or left where it is: for places 4 to 6, `behind` from 3
        // to 6.
        if (behind + 1 >= first && behind <= last) continue;
        const bool turn = below(2) == 0;
        path.move(plain.order[first], plain.order[last], plain.order[behind], turn);
        plain.move(first, last, behind, turn);
      }
      expect_same(path, plain);
      if (HasFatalFailure()) return;
    }
  }
}

}  // namespace
}  // namespace xy::hpgl::plan
