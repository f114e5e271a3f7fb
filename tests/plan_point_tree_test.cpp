// The planner's k-d tree against looking at every point: the cheapest live
// point from anywhere and from a point of the tree, as points are taken
// out, and the nearest few of every point, ties to the smaller id.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "hpgl/plan/point_tree.h"

namespace xy::hpgl::plan {
namespace {

struct Cloud {
  std::vector<PointTree::Entry> entries;
  std::vector<bool> live;
};

// Points in clusters and on a coarse grid, so that many lie at equal
// distances and on the same place. The tests spread them up to two
// thousand million steps too, so that the tree's Z keys use nearly all
// their bits.
Cloud cloud(std::uint32_t count, std::uint32_t seed, std::uint32_t spread) {
  std::uint64_t state = seed;
  const auto below = [&](std::uint64_t bound) {
    state = state * 6364136223846793005ull + 1442695040888963407ull;
    return static_cast<std::int32_t>((state >> 33) % bound);
  };
  Cloud c;
  for (std::uint32_t i = 0; i < count; ++i) {
    const std::int32_t grid = below(2) == 0 ? 1 : 50;
    c.entries.push_back({below(spread) / grid * grid, below(spread) / grid * grid, i * 3 + 1,
                         below(4) == 0 ? 5151u : 4001u});
  }
  c.live.assign(count, true);
  return c;
}

std::uint64_t steps(const PointTree::Entry& e, StepPoint p) {
  return static_cast<std::uint64_t>(std::llabs(std::int64_t{e.x} - p.x) + std::llabs(std::int64_t{e.y} - p.y));
}

TEST(PlanPointTree, CheapestAsLookingAtEveryPoint) {
  constexpr std::uint64_t kLift = 36002;
  for (const std::uint32_t count : {1u, 5u, 13u, 200u, 3000u}) {
    for (const std::uint32_t spread : {10u, 4000u, 2'000'000'000u}) {
      SCOPED_TRACE(std::to_string(count) + " points within " + std::to_string(spread));
      Cloud c = cloud(count, count + spread, spread);
      PointTree tree(c.entries);
      std::uint32_t taken = 0;
      StepPoint at{static_cast<std::int32_t>(spread / 2), 0};
      std::uint32_t near = PointTree::kNoId;
      while (taken < count) {
        std::uint64_t best = UINT64_MAX;
        std::uint32_t best_id = 0;
        for (std::uint32_t i = 0; i < count; ++i) {
          if (!c.live[i]) continue;
          const std::uint64_t s = steps(c.entries[i], at);
          const std::uint64_t cost = s == 0 ? 0 : s * c.entries[i].weight + kLift;
          if (cost < best || (cost == best && c.entries[i].id < best_id)) best = cost, best_id = c.entries[i].id;
        }
        const auto found = tree.cheapest(at, kLift, 4001, near);
        ASSERT_TRUE(found.has_value());
        ASSERT_EQ(*found, best_id) << "after " << taken << " taken";
        // Take it and one more, as a stroke's two ends go.
        const std::uint32_t index = (best_id - 1) / 3;
        tree.remove(best_id);
        c.live[index] = false;
        ++taken;
        const std::uint32_t other = (index * 7 + 3) % count;
        if (c.live[other]) tree.remove(c.entries[other].id), c.live[other] = false, ++taken;
        at = {c.entries[index].x, c.entries[index].y};
        near = taken % 3 == 0 ? PointTree::kNoId : best_id;
      }
      EXPECT_TRUE(tree.empty());
      EXPECT_FALSE(tree.cheapest(at, kLift, 4001).has_value());
    }
  }
}

TEST(PlanPointTree, NearestAsLookingAtEveryPoint) {
  for (const std::uint32_t count : {3u, 40u, 2000u}) {
    for (const std::uint32_t spread : {10u, 4000u, 2'000'000'000u}) {
      SCOPED_TRACE(std::to_string(count) + " points within " + std::to_string(spread));
      const Cloud c = cloud(count, count * spread, spread);
      const PointTree tree(c.entries);
      std::vector<std::uint32_t> found;
      for (const PointTree::Entry& e : c.entries) {
        std::vector<std::pair<std::uint64_t, std::uint32_t>> all;
        for (const PointTree::Entry& other : c.entries) all.emplace_back(steps(other, {e.x, e.y}), other.id);
        std::sort(all.begin(), all.end());
        std::vector<std::uint32_t> expected;
        for (std::size_t i = 0; i < std::min<std::size_t>(7, all.size()); ++i) expected.push_back(all[i].second);
        tree.nearest_to(e.id, 7, found);
        ASSERT_EQ(found, expected) << "around " << e.id;
        tree.nearest({e.x, e.y}, 7, found);
        ASSERT_EQ(found, expected) << "around " << e.id;
      }
    }
  }
}

}  // namespace
}  // namespace xy::hpgl::plan
