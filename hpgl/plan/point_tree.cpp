#include "hpgl/plan/point_tree.h"

#include <algorithm>
#include <cstdlib>
#include <limits>

namespace xy::hpgl::plan {
namespace {

constexpr std::uint32_t kLeafSize = 12;
constexpr std::uint64_t kNone = std::numeric_limits<std::uint64_t>::max();
// Set in the weight of an entry taken out.
constexpr std::uint32_t kTakenOut = 1u << 31;

std::uint64_t steps_between(std::int32_t ax, std::int32_t ay, StepPoint b) {
  return static_cast<std::uint64_t>(std::llabs(std::int64_t{ax} - b.x)) +
         static_cast<std::uint64_t>(std::llabs(std::int64_t{ay} - b.y));
}

bool better(std::uint64_t cost, std::uint32_t id, std::uint64_t best_cost, std::uint32_t best_id) {
  return cost < best_cost || (cost == best_cost && id < best_id);
}

}  // namespace

PointTree::PointTree(std::vector<Entry> entries) : entries_(std::move(entries)) {
  if (entries_.empty()) return;
  std::uint32_t largest = 0;
  for (const Entry& entry : entries_) largest = std::max(largest, entry.id);
  slot_of_.resize(std::size_t{largest} + 1);
  nodes_.reserve(2 * (entries_.size() / kLeafSize + 1));
  build(0, static_cast<std::uint32_t>(entries_.size()));
  for (std::uint32_t slot = 0; slot < entries_.size(); ++slot) slot_of_[entries_[slot].id] = slot;
}

std::uint32_t PointTree::build(std::uint32_t begin, std::uint32_t end) {
  const auto index = static_cast<std::uint32_t>(nodes_.size());
  Node node{entries_[begin].x, entries_[begin].y, entries_[begin].x, entries_[begin].y, begin, end, 0, end - begin};
  for (std::uint32_t i = begin + 1; i < end; ++i) {
    node.min_x = std::min(node.min_x, entries_[i].x), node.max_x = std::max(node.max_x, entries_[i].x);
    node.min_y = std::min(node.min_y, entries_[i].y), node.max_y = std::max(node.max_y, entries_[i].y);
  }
  nodes_.push_back(node);
  if (end - begin <= kLeafSize) return index;
  const std::uint32_t middle = begin + (end - begin) / 2;
  const auto first = entries_.begin() + begin, nth = entries_.begin() + middle, past = entries_.begin() + end;
  if (std::int64_t{node.max_x} - node.min_x >= std::int64_t{node.max_y} - node.min_y)
    std::nth_element(first, nth, past, [](const Entry& a, const Entry& b) { return a.x < b.x; });
  else
    std::nth_element(first, nth, past, [](const Entry& a, const Entry& b) { return a.y < b.y; });
  build(begin, middle);
  const std::uint32_t right = build(middle, end);
  nodes_[index].right = right;
  return index;
}

void PointTree::remove(std::uint32_t id) {
  const std::uint32_t slot = slot_of_[id];
  if (entries_[slot].weight & kTakenOut) return;
  entries_[slot].weight |= kTakenOut;
  // Down from the root to its leaf, one live entry fewer on the way.
  std::uint32_t at = 0;
  for (;;) {
    --nodes_[at].live;
    if (nodes_[at].right == 0) return;
    const std::uint32_t right = nodes_[at].right;
    at = slot < nodes_[right].begin ? at + 1 : right;
  }
}

std::uint64_t PointTree::distance_to(const Node& node, StepPoint from) {
  const std::int64_t dx = std::max<std::int64_t>({std::int64_t{node.min_x} - from.x, 0, std::int64_t{from.x} - node.max_x});
  const std::int64_t dy = std::max<std::int64_t>({std::int64_t{node.min_y} - from.y, 0, std::int64_t{from.y} - node.max_y});
  return static_cast<std::uint64_t>(dx + dy);
}

std::optional<std::uint32_t> PointTree::cheapest(StepPoint from, std::uint64_t lift,
                                                 std::uint32_t least_weight) const {
  if (empty()) return std::nullopt;
  Best best{kNone, 0};
  search_cheapest(0, from, lift, least_weight, best);
  return best.id;
}

void PointTree::search_cheapest(std::uint32_t index, StepPoint from, std::uint64_t lift,
                                std::uint64_t least_weight, Best& best) const {
  const Node& node = nodes_[index];
  if (node.right == 0) {
    for (std::uint32_t i = node.begin; i < node.end; ++i) {
      const Entry& entry = entries_[i];
      if (entry.weight & kTakenOut) continue;
      const std::uint64_t steps = steps_between(entry.x, entry.y, from);
      const std::uint64_t cost = steps == 0 ? 0 : steps * entry.weight + lift;
      if (better(cost, entry.id, best.cost, best.id)) best = {cost, entry.id};
    }
    return;
  }
  const auto bound = [&](std::uint32_t child) {
    const std::uint64_t steps = distance_to(nodes_[child], from);
    return steps == 0 ? 0 : steps * least_weight + lift;
  };
  std::uint32_t near = index + 1, far = node.right;
  std::uint64_t near_bound = bound(near), far_bound = bound(far);
  if (far_bound < near_bound) std::swap(near, far), std::swap(near_bound, far_bound);
  // A part whose bound equals the best cost may still hold a smaller id.
  if (nodes_[near].live > 0 && near_bound <= best.cost) search_cheapest(near, from, lift, least_weight, best);
  if (nodes_[far].live > 0 && far_bound <= best.cost) search_cheapest(far, from, lift, least_weight, best);
}

std::uint64_t PointTree::Nearest::worst() const { return size < count ? kNone : best[size - 1].cost; }

void PointTree::Nearest::offer(std::uint64_t cost, std::uint32_t id) {
  if (size == count && !better(cost, id, best[size - 1].cost, best[size - 1].id)) return;
  std::size_t at = size < count ? size++ : size - 1;
  while (at > 0 && better(cost, id, best[at - 1].cost, best[at - 1].id)) {
    best[at] = best[at - 1];
    --at;
  }
  best[at] = {cost, id};
}

void PointTree::offer_leaf(const Node& leaf, StepPoint from, Nearest& nearest) const {
  for (std::uint32_t i = leaf.begin; i < leaf.end; ++i)
    nearest.offer(steps_between(entries_[i].x, entries_[i].y, from), entries_[i].id);
}

void PointTree::nearest(StepPoint from, std::size_t count, std::vector<std::uint32_t>& found) const {
  found.clear();
  if (nodes_.empty() || count == 0) return;
  Nearest nearest;
  nearest.count = std::min(count, kMostNearest);
  search_nearest(0, from, nearest, nullptr);
  for (std::size_t i = 0; i < nearest.size; ++i) found.push_back(nearest.best[i].id);
}

void PointTree::nearest_seeded(StepPoint from, std::size_t count, const Node& leaf,
                               std::vector<std::uint32_t>& found) const {
  found.clear();
  Nearest nearest;
  nearest.count = std::min(count, kMostNearest);
  // The leaf's own entries make the bound tight from the start.
  offer_leaf(leaf, from, nearest);
  search_nearest(0, from, nearest, &leaf);
  for (std::size_t i = 0; i < nearest.size; ++i) found.push_back(nearest.best[i].id);
}

void PointTree::search_nearest(std::uint32_t index, StepPoint from, Nearest& nearest, const Node* offered) const {
  const Node& node = nodes_[index];
  if (node.right == 0) {
    if (&node != offered) offer_leaf(node, from, nearest);
    return;
  }
  std::uint32_t near = index + 1, far = node.right;
  std::uint64_t near_distance = distance_to(nodes_[near], from), far_distance = distance_to(nodes_[far], from);
  if (far_distance < near_distance) std::swap(near, far), std::swap(near_distance, far_distance);
  if (near_distance <= nearest.worst()) search_nearest(near, from, nearest, offered);
  if (far_distance <= nearest.worst()) search_nearest(far, from, nearest, offered);
}

}  // namespace xy::hpgl::plan
