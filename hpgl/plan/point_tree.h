#pragma once
// A k-d tree over points in whole steps, for the two searches of the
// planner: the cheapest point still wanted from where the pen stands
// (with points taken out as their strokes are drawn), and the few points
// nearest a point (the neighbours the improvement tries).
//
// Distances are L1, |dx| + |dy|: the pulses of a straight move, the axes
// stepping one after the other. The tree is built once by median splits
// along the wider side (n log n) and never rebalanced; a point taken out
// leaves its leaf's live range, and counts of live points let a search
// skip whole emptied parts of the plane. Ties go to the smaller id, so the
// answers depend only on the points, never on the tree's shape.

#include <cstdint>
#include <optional>
#include <vector>

#include "hpgl/plan/drawing.h"

namespace xy::hpgl::plan {

class PointTree {
 public:
  struct Entry {
    std::int32_t x = 0, y = 0;
    std::uint32_t id = 0;      // each once; the largest sizes the tree's tables
    std::uint32_t weight = 1;  // timer periods a step of the way to it, below 2^31
  };

  // Builds the tree over `entries`.
  explicit PointTree(std::vector<Entry> entries);

  // Takes entry `id` out of the live ones; nothing when it is out already.
  void remove(std::uint32_t id);
  bool empty() const { return nodes_.empty() || nodes_[0].live == 0; }

  // The live entry that costs least from `from`: nothing where the pen
  // stands already, else its L1 distance times its weight plus `lift`.
  // `least_weight` is at most every live entry's weight.
  std::optional<std::uint32_t> cheapest(StepPoint from, std::uint64_t lift, std::uint32_t least_weight) const;

  // The `count` entries (live or not) nearest `from` by L1 distance, the
  // nearest first, into `found` (cleared first); at most kMostNearest.
  void nearest(StepPoint from, std::size_t count, std::vector<std::uint32_t>& found) const;
  static constexpr std::size_t kMostNearest = 16;

  // Calls f(entry, found) for every entry, `found` its `count` nearest as
  // nearest() gives them (the entry itself among them), leaf by leaf.
  template <class F>
  void for_each_nearest(std::size_t count, F&& f) const {
    std::vector<std::uint32_t> found;
    for (const Node& node : nodes_) {
      if (node.right != 0) continue;
      for (std::uint32_t i = node.begin; i < node.end; ++i) {
        const Entry& entry = entries_[i];
        nearest_seeded({entry.x, entry.y}, count, node, found);
        f(entry, found);
      }
    }
  }

 private:
  struct Node {
    std::int32_t min_x, min_y, max_x, max_y;
    std::uint32_t begin, end;  // its entries: entries_[begin] to entries_[end - 1]
    std::uint32_t right;       // 0 for a leaf; the left child follows the node
    std::uint32_t live;        // its entries not taken out
  };
  struct Best {
    std::uint64_t cost;
    std::uint32_t id;
  };
  // The nearest found so far, sorted, at most `count` of them.
  struct Nearest {
    Best best[kMostNearest + 1];
    std::size_t size = 0, count = 0;
    std::uint64_t worst() const;
    void offer(std::uint64_t cost, std::uint32_t id);
  };

  std::uint32_t build(std::uint32_t begin, std::uint32_t end);
  static std::uint64_t distance_to(const Node& node, StepPoint from);
  void search_cheapest(std::uint32_t node, StepPoint from, std::uint64_t lift, std::uint64_t least_weight,
                       Best& best) const;
  // `offered`: a leaf whose entries were offered already, or nullptr.
  void search_nearest(std::uint32_t node, StepPoint from, Nearest& nearest, const Node* offered) const;
  // nearest(), the entries of `leaf` (which holds `from`) offered first.
  void nearest_seeded(StepPoint from, std::size_t count, const Node& leaf, std::vector<std::uint32_t>& found) const;
  void offer_leaf(const Node& leaf, StepPoint from, Nearest& nearest) const;

  std::vector<Entry> entries_;
  std::vector<Node> nodes_;
  std::vector<std::uint32_t> slot_of_;  // id to its place in entries_
};

}  // namespace xy::hpgl::plan
