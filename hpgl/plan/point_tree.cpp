/*
 * Answers cheapest-entry and nearest-entry queries over a fixed set of points. The constructor
 * sorts the entries in Z order and build() lays the nodes out parent first, so a left child sits
 * right behind its parent and only the right child's index is stored. Searches come down from the
 * root or climb from a known leaf, and skip a part when the least cost its box allows is above the
 * best found. remove() touches only the weight mark and the live counts: boxes stay as built, and
 * the nearest searches still see entries taken out.
 */
#include "hpgl/plan/point_tree.h"

#include <algorithm>
#include <bit>
#include <cstdlib>

#include "hpgl/plan/z_order.h"

namespace xy::hpgl::plan {
namespace {

constexpr std::uint32_t kLeafSize = 12;
constexpr std::uint64_t kNone = std::numeric_limits<std::uint64_t>::max();
// Set in the weight of an entry taken out.
constexpr std::uint32_t kTakenOut = 1u << 31;

// Widened to 64 bits before subtracting, since two 32-bit coordinates can lie farther apart than a
// signed 32-bit value holds.
std::uint64_t steps_between(std::int32_t ax, std::int32_t ay, StepPoint b) {
  return static_cast<std::uint64_t>(std::llabs(std::int64_t{ax} - b.x)) +
         static_cast<std::uint64_t>(std::llabs(std::int64_t{ay} - b.y));
}

bool better(std::uint64_t cost, std::uint32_t id, std::uint64_t best_cost, std::uint32_t best_id) {
  return cost < best_cost || (cost == best_cost && id < best_id);
}

}  // namespace

PointTree::PointTree(std::vector<Entry> entries) {
  if (entries.empty()) return;
  std::int32_t min_x = entries[0].x, min_y = entries[0].y;
  std::uint32_t largest = 0;
  for (const Entry& entry : entries) {
    min_x = std::min(min_x, entry.x), min_y = std::min(min_y, entry.y);
    largest = std::max(largest, entry.id);
  }
  // The entries in Z order: each node of the tree then holds a run of them.
  std::vector<std::uint64_t> keys(entries.size());
  // Offsets from the smallest x and y are never negative and fit 32 bits, as z_key() needs: with
  // min_x -5, an entry at 3 gets 8.
  for (std::size_t i = 0; i < entries.size(); ++i)
    keys[i] = z_key(static_cast<std::uint32_t>(std::int64_t{entries[i].x} - min_x),
                    static_cast<std::uint32_t>(std::int64_t{entries[i].y} - min_y));
  const std::vector<std::uint32_t> order = sorted_by_key(keys);
  entries_.resize(entries.size());
  keys_.resize(entries.size());
  for (std::size_t i = 0; i < order.size(); ++i) entries_[i] = entries[order[i]], keys_[i] = keys[order[i]];
  entries = {}, keys = {};
  slot_of_.resize(std::size_t{largest} + 1);
  leaf_of_.resize(entries_.size());
  nodes_.reserve(4 * (entries_.size() / kLeafSize + 1));
  parent_.reserve(nodes_.capacity());
  build(0, static_cast<std::uint32_t>(entries_.size()), 0);
  keys_ = {};
  for (std::uint32_t slot = 0; slot < entries_.size(); ++slot) slot_of_[entries_[slot].id] = slot;
}

// The cut lies strictly inside a run of two or more: the sorted first key lacks the deciding bit
// and the last one has it. So neither part is empty and build() comes to an end. Keys 4, 5, 6, 7
// give 4 ^ 7 = 3, whose highest bit is 2, and are cut before 6.
std::uint32_t PointTree::split_of(std::uint32_t begin, std::uint32_t end) const {
  const std::uint64_t differ = keys_[begin] ^ keys_[end - 1];
  if (differ == 0) return begin + (end - begin) / 2;
  // The first key with the highest bit in which the run's keys differ: the
  // run's square of the plane cut in two halves.
  const std::uint64_t bit = std::uint64_t{1} << (63 - std::countl_zero(differ));
  const auto first = keys_.begin() + begin, past = keys_.begin() + end;
  return static_cast<std::uint32_t>(
      std::partition_point(first, past, [bit](std::uint64_t key) { return (key & bit) == 0; }) - keys_.begin());
}

std::uint32_t PointTree::build(std::uint32_t begin, std::uint32_t end, std::uint32_t parent) {
  const auto index = static_cast<std::uint32_t>(nodes_.size());
  // The count of 2 live parts holds for an inner node, since split_of() leaves neither half empty;
  // a leaf overwrites it with its number of entries.
  nodes_.push_back({0, 0, 0, 0, begin, end, 0, 2});
  parent_.push_back(parent);
  if (end - begin <= kLeafSize) {
    Node& leaf = nodes_[index];
    leaf.live = end - begin;
    leaf.min_x = leaf.max_x = entries_[begin].x, leaf.min_y = leaf.max_y = entries_[begin].y;
    for (std::uint32_t i = begin; i < end; ++i) {
      leaf.min_x = std::min(leaf.min_x, entries_[i].x), leaf.max_x = std::max(leaf.max_x, entries_[i].x);
      leaf.min_y = std::min(leaf.min_y, entries_[i].y), leaf.max_y = std::max(leaf.max_y, entries_[i].y);
      leaf_of_[i] = index;
    }
    return index;
  }
  const std::uint32_t middle = split_of(begin, end);
  build(begin, middle, index);
  const std::uint32_t right = build(middle, end, index);
  // References into nodes_ are taken only after both calls, whose push_back may move the nodes.
  const Node& low = nodes_[index + 1];
  const Node& high = nodes_[right];
  Node& node = nodes_[index];
  node.right = right;
  node.min_x = std::min(low.min_x, high.min_x), node.max_x = std::max(low.max_x, high.max_x);
  node.min_y = std::min(low.min_y, high.min_y), node.max_y = std::max(low.max_y, high.max_y);
  return index;
}

// `id` must be one of the tree's entries, as slot_of_ is read unchecked. The early return keeps a
// second call from lowering the counts twice. In a leaf with 2 live entries the first removal
// stops at the leaf; the second empties it and lowers the parent's count of live children.
void PointTree::remove(std::uint32_t id) {
  const std::uint32_t slot = slot_of_[id];
  if (entries_[slot].weight & kTakenOut) return;
  entries_[slot].weight |= kTakenOut;
  // A node above counts its parts with live entries: only a part emptied
  // tells its parent, so a removal costs a step up on average.
  for (std::uint32_t at = leaf_of_[slot]; --nodes_[at].live == 0 && at != 0;) at = parent_[at];
}

// At most one difference on an axis is above 0, and neither when `from` lies within the box's
// span. For x from 10 to 20 and from.x = 25 the terms are -15, 0 and 5, so dx is 5.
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
  // A box around `from` may hold an entry right there, which costs nothing, lift included, so its
  // bound must be 0. Otherwise 10 steps at a least weight of 3 with a lift of 50 give 80.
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
  // Past this check some entry is live, so the search replaces the placeholder id 0 in `best` by a
  // real one.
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
    // Entries outside the node lie more than `room` steps off: with room 5, least weight 2 and
    // lift 30 they cost at least 40, so a best of 39 ends the climb. A room of 0 must not end it:
    // entries on one place may be split between nodes, and another one at `from` costs 0 and may
    // have the smaller id.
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
  // The half with the lower bound goes first, so that best.cost may already be below the other's
  // bound when that is tested.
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

// Inserts into a sorted list; when it is full the last one drops out. With count 3 and costs 2, 5,
// 9, an offer of 4 moves the 5 over the 9 and leaves 2, 4, 5.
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
  // A count of 0 has to end here: once size equals count, worst() and offer() read best[size - 1].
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
    // worst() is the largest possible value until `count` entries are found, so nothing is skipped
    // before then; a part at an equal distance is still searched for a smaller id.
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
