#include "hpgl/plan/point_tree.h"

#include <algorithm>
#include <cstdlib>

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
  leaf_of_.resize(entries_.size());
  nodes_.reserve(2 * (entries_.size() / kLeafSize + 1));
  parent_.reserve(nodes_.capacity());
  build(0, static_cast<std::uint32_t>(entries_.size()), 0);
  for (std::uint32_t slot = 0; slot < entries_.size(); ++slot) slot_of_[entries_[slot].id] = slot;
}

std::uint32_t PointTree::build(std::uint32_t begin, std::uint32_t end, std::uint32_t parent) {
  const auto index = static_cast<std::uint32_t>(nodes_.size());
  Node node{entries_[begin].x, entries_[begin].y, entries_[begin].x, entries_[begin].y, begin, end, 0, end - begin};
  for (std::uint32_t i = begin + 1; i < end; ++i) {
    node.min_x = std::min(node.min_x, entries_[i].x), node.max_x = std::max(node.max_x, entries_[i].x);
    node.min_y = std::min(node.min_y, entries_[i].y), node.max_y = std::max(node.max_y, entries_[i].y);
  }
  nodes_.push_back(node);
  parent_.push_back(parent);
  if (end - begin <= kLeafSize) {
    for (std::uint32_t i = begin; i < end; ++i) leaf_of_[i] = index;
    return index;
  }
  const std::uint32_t middle = begin + (end - begin) / 2;
  const auto first = entries_.begin() + begin, nth = entries_.begin() + middle, past = entries_.begin() + end;
  if (std::int64_t{node.max_x} - node.min_x >= std::int64_t{node.max_y} - node.min_y)
    std::nth_element(first, nth, past, [](const Entry& a, const Entry& b) { return a.x < b.x; });
  else
    std::nth_element(first, nth, past, [](const Entry& a, const Entry& b) { return a.y < b.y; });
  build(begin, middle, index);
  const std::uint32_t right = build(middle, end, index);
  nodes_[index].right = right;
  return index;
}

void PointTree::remove(std::uint32_t id) {
  const std::uint32_t slot = slot_of_[id];
  if (entries_[slot].weight & kTakenOut) return;
  entries_[slot].weight |= kTakenOut;
  for (std::uint32_t at = leaf_of_[slot];; at = parent_[at]) {
    --nodes_[at].live;
    if (at == 0) return;
  }
}

std::uint64_t PointTree::distance_to(const Node& node, StepPoint from) {
  const std::int64_t dx = std::max<std::int64_t>({std::int64_t{node.min_x} - from.x, 0, std::int64_t{from.x} - node.max_x});
  const std::int64_t dy = std::max<std::int64_t>({std::int64_t{node.min_y} - from.y, 0, std::int64_t{from.y} - node.max_y});
  return static_cast<std::uint64_t>(dx + dy);
}

std::uint64_t PointTree::room_inside(const Node& node, StepPoint from) {
  const std::int64_t room = std::min({std::int64_t{from.x} - node.min_x, std::int64_t{node.max_x} - from.x,
                                      std::int64_t{from.y} - node.min_y, std::int64_t{node.max_y} - from.y});
  return room > 0 ? static_cast<std::uint64_t>(room) : 0;
}

// --- The cheapest live entry -------------------------------------------------

std::uint64_t PointTree::cost_bound(std::uint32_t node, StepPoint from, std::uint64_t lift,
                                    std::uint64_t least_weight) const {
  const std::uint64_t steps = distance_to(nodes_[node], from);
  return steps == 0 ? 0 : steps * least_weight + lift;
}

void PointTree::offer_cheapest(const Node& leaf, StepPoint from, std::uint64_t lift, Best& best) const {
  for (std::uint32_t i = leaf.begin; i < leaf.end; ++i) {
    const Entry& entry = entries_[i];
    if (entry.weight & kTakenOut) continue;
    const std::uint64_t steps = steps_between(entry.x, entry.y, from);
    const std::uint64_t cost = steps == 0 ? 0 : steps * entry.weight + lift;
    if (better(cost, entry.id, best.cost, best.id)) best = {cost, entry.id};
  }
}

std::optional<std::uint32_t> PointTree::cheapest(StepPoint from, std::uint64_t lift, std::uint32_t least_weight,
                                                 std::uint32_t near) const {
  if (empty()) return std::nullopt;
  Best best{kNone, 0};
  if (near == kNoId) {
    search_cheapest(0, from, lift, least_weight, best);
    return best.id;
  }
  // Up from the leaf that holds `from`: each time the other half of the
  // node, until no point outside the node could cost as little as the best.
  std::uint32_t child = leaf_of_[slot_of_[near]];
  if (nodes_[child].live > 0) offer_cheapest(nodes_[child], from, lift, best);
  while (child != 0) {
    const std::uint32_t node = parent_[child];
    const std::uint32_t other = child == node + 1 ? nodes_[node].right : node + 1;
    if (nodes_[other].live > 0 && cost_bound(other, from, lift, least_weight) <= best.cost)
      search_cheapest(other, from, lift, least_weight, best);
    const std::uint64_t room = room_inside(nodes_[node], from);
    if (best.cost != kNone && room > 0 && room * least_weight + lift > best.cost) break;
    child = node;
  }
  return best.id;
}

void PointTree::search_cheapest(std::uint32_t index, StepPoint from, std::uint64_t lift,
                                std::uint64_t least_weight, Best& best) const {
  const Node& node = nodes_[index];
  if (node.right == 0) {
    offer_cheapest(node, from, lift, best);
    return;
  }
  std::uint32_t near = index + 1, far = node.right;
  std::uint64_t near_bound = cost_bound(near, from, lift, least_weight);
  std::uint64_t far_bound = cost_bound(far, from, lift, least_weight);
  if (far_bound < near_bound) std::swap(near, far), std::swap(near_bound, far_bound);
  // A part whose bound equals the best cost may still hold a smaller id.
  if (nodes_[near].live > 0 && near_bound <= best.cost) search_cheapest(near, from, lift, least_weight, best);
  if (nodes_[far].live > 0 && far_bound <= best.cost) search_cheapest(far, from, lift, least_weight, best);
}

// --- The nearest entries -----------------------------------------------------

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

void PointTree::offer_nearest(const Node& leaf, StepPoint from, Nearest& nearest) const {
  for (std::uint32_t i = leaf.begin; i < leaf.end; ++i)
    nearest.offer(steps_between(entries_[i].x, entries_[i].y, from), entries_[i].id);
}

void PointTree::nearest(StepPoint from, std::size_t count, std::vector<std::uint32_t>& found) const {
  found.clear();
  if (nodes_.empty() || count == 0) return;
  Nearest nearest;
  nearest.count = std::min(count, kMostNearest);
  search_nearest(0, from, nearest);
  for (std::size_t i = 0; i < nearest.size; ++i) found.push_back(nearest.best[i].id);
}

void PointTree::nearest_from_leaf(std::uint32_t slot, std::size_t count, std::vector<std::uint32_t>& found) const {
  found.clear();
  const StepPoint from{entries_[slot].x, entries_[slot].y};
  Nearest nearest;
  nearest.count = std::min(count, kMostNearest);
  std::uint32_t child = leaf_of_[slot];
  offer_nearest(nodes_[child], from, nearest);
  while (child != 0) {
    const std::uint32_t node = parent_[child];
    const std::uint32_t other = child == node + 1 ? nodes_[node].right : node + 1;
    if (distance_to(nodes_[other], from) <= nearest.worst()) search_nearest(other, from, nearest);
    const std::uint64_t room = room_inside(nodes_[node], from);
    if (nearest.size == nearest.count && room > nearest.worst()) break;
    child = node;
  }
  for (std::size_t i = 0; i < nearest.size; ++i) found.push_back(nearest.best[i].id);
}

void PointTree::search_nearest(std::uint32_t index, StepPoint from, Nearest& nearest) const {
  const Node& node = nodes_[index];
  if (node.right == 0) {
    offer_nearest(node, from, nearest);
    return;
  }
  std::uint32_t near = index + 1, far = node.right;
  std::uint64_t near_distance = distance_to(nodes_[near], from), far_distance = distance_to(nodes_[far], from);
  if (far_distance < near_distance) std::swap(near, far), std::swap(near_distance, far_distance);
  if (near_distance <= nearest.worst()) search_nearest(near, from, nearest);
  if (far_distance <= nearest.worst()) search_nearest(far, from, nearest);
}

}  // namespace xy::hpgl::plan
