#pragma once
// A k-d tree over points in whole steps, for the two searches of the
// planner: the cheapest point still wanted from where the pen stands
// (with points taken out as their strokes are drawn), and the few points
// nearest each point (the neighbours the improvement tries).
//
// Distances are L1, |dx| + |dy|: the pulses of a straight move, the axes
// stepping one after the other. The tree is built once, in linear passes:
// the points sorted in Z order (z_order.h), each node's run of them cut
// where the square of the plane they share is cut in two (a quadtree's
// halving, so the boxes are tight), a run of points on one place cut in
// the middle; the boxes are gathered from the leaves up. It is never
// rebalanced; a point taken out is marked so, and counts of live points
// and of parts with any let a search skip whole emptied parts of the
// plane. A search near a point of the tree starts at that point's leaf
// and climbs only as far as a nearer point could lie (as Bentley's
// searches for the greedy heuristics do): the next stroke is nearly
// always close by. Ties go to the smaller id, so the answers depend only
// on the points, never on the tree's shape.

#include <cstdint>
#include <limits>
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
  static constexpr std::uint32_t kNoId = std::numeric_limits<std::uint32_t>::max();

  // Builds the tree over `entries`.
  explicit PointTree(std::vector<Entry> entries);

  // Takes entry `id` out of the live ones; nothing when it is out already.
  void remove(std::uint32_t id);
  // True when no entry is live.
  bool empty() const { return nodes_.empty() || nodes_[0].live == 0; }

  // The live entry that costs least from `from`: nothing where the pen
  // stands already, else its L1 distance times its weight plus `lift`.
  // `least_weight` is at most every live entry's weight. `near` is the id
  // of an entry (live or not) at `from`, where the search starts, or kNoId.
  std::optional<std::uint32_t> cheapest(StepPoint from, std::uint64_t lift, std::uint32_t least_weight,
                                        std::uint32_t near = kNoId) const;

  // The `count` entries (live or not) nearest `from` by L1 distance, the
  // nearest first, into `found` (cleared first); at most kMostNearest.
  void nearest(StepPoint from, std::size_t count, std::vector<std::uint32_t>& found) const;
  static constexpr std::size_t kMostNearest = 16;

  // nearest() from the place of entry `id`, the entry itself among them.
  void nearest_to(std::uint32_t id, std::size_t count, std::vector<std::uint32_t>& found) const {
    nearest_from_leaf(slot_of_[id], count, found);
  }

 private:
  struct Node {
    std::int32_t min_x, min_y, max_x, max_y;
    std::uint32_t begin, end;  // its entries: entries_[begin] to entries_[end - 1]
    std::uint32_t right;       // 0 for a leaf; the left child follows the node
    std::uint32_t live;        // a leaf: its entries not taken out; else its children with any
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

  std::uint32_t build(std::uint32_t begin, std::uint32_t end, std::uint32_t parent);
  // Where the run of entries from `begin` to `end` is cut in two.
  std::uint32_t split_of(std::uint32_t begin, std::uint32_t end) const;
  static std::uint64_t distance_to(const Node& node, StepPoint from);
  // The steps from `from` (inside the node's box) to the nearest place
  // outside it: what every point outside is farther than.
  static std::uint64_t room_inside(const Node& node, StepPoint from);
  std::uint64_t cost_bound(std::uint32_t node, StepPoint from, std::uint64_t lift, std::uint64_t least_weight) const;
  void offer_cheapest(const Node& leaf, StepPoint from, std::uint64_t lift, Best& best) const;
  void search_cheapest(std::uint32_t node, StepPoint from, std::uint64_t lift, std::uint64_t least_weight,
                       Best& best) const;
  void offer_nearest(const Node& leaf, StepPoint from, Nearest& nearest) const;
  void search_nearest(std::uint32_t node, StepPoint from, Nearest& nearest) const;
  void nearest_from_leaf(std::uint32_t slot, std::size_t count, std::vector<std::uint32_t>& found) const;

  std::vector<Entry> entries_;          // in Z order
  std::vector<std::uint64_t> keys_;     // their Z keys, while the tree is built
  std::vector<Node> nodes_;
  std::vector<std::uint32_t> parent_;   // node to its parent; the root's is itself
  std::vector<std::uint32_t> leaf_of_;  // slot in entries_ to its leaf
  std::vector<std::uint32_t> slot_of_;  // id to its slot in entries_
};

}  // namespace xy::hpgl::plan
