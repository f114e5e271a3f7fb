/*
 * Both changes to the path first cut blocks so that the run fills whole blocks, then rearrange
 * only the ids in order_ and flip flags. After that renumber restores the ranks and starts that
 * next, previous and position rely on. Cuts only add blocks, so each change ends by checking their
 * number and may rebuild. The work is gathered in work_, set to zero as each change begins.
 */
#include "hpgl/plan/path.h"

#include <algorithm>
#include <cmath>

namespace xy::hpgl::plan {

// Blocks are given at least 16 elements: for size 100 the square root is 10, so 16 is taken, which
// makes six full blocks and a last one of four.
Path::Path(std::uint32_t size)
    : size_(size),
      block_size_(std::max<std::uint32_t>(16, static_cast<std::uint32_t>(std::sqrt(static_cast<double>(size))))),
      block_of_(size),
      index_of_(size),
      flipped_(size, 0) {
  std::vector<std::uint32_t> elements(size);
  for (std::uint32_t i = 0; i < size; ++i) elements[i] = i;
  for (std::uint32_t begin = 0; begin < size; begin += block_size_) {
    Block block;
    block.elements.assign(elements.begin() + begin, elements.begin() + std::min(size, begin + block_size_));
    order_.push_back(static_cast<std::uint32_t>(blocks_.size()));
    blocks_.push_back(std::move(block));
  }
  for (std::uint32_t id = 0; id < blocks_.size(); ++id)
    for (std::uint32_t i = 0; i < blocks_[id].elements.size(); ++i) {
      block_of_[blocks_[id].elements[i]] = id;
      index_of_[blocks_[id].elements[i]] = i;
    }
  renumber(0, static_cast<std::uint32_t>(order_.size()));
}

std::uint32_t Path::next(std::uint32_t element) const {
  const Block& block = blocks_[block_of_[element]];
  const std::uint32_t index = index_in(block, element) + 1;
  if (index < block.elements.size()) return element_at(block, index);
  if (block.rank + 1 >= order_.size()) return kEnd;
  // No block is ever left empty, so the following block has a first element to give.
  return element_at(blocks_[order_[block.rank + 1]], 0);
}

std::uint32_t Path::previous(std::uint32_t element) const {
  const Block& block = blocks_[block_of_[element]];
  const std::uint32_t index = index_in(block, element);
  if (index > 0) return element_at(block, index - 1);
  if (block.rank == 0) return kEnd;
  const Block& before = blocks_[order_[block.rank - 1]];
  return element_at(before, static_cast<std::uint32_t>(before.elements.size()) - 1);
}

// The block at from - 1 must already be numbered rightly, since the starts are counted on from it.
void Path::renumber(std::uint32_t from, std::uint32_t to) {
  std::uint32_t start = 0;
  if (from > 0) {
    const Block& before = blocks_[order_[from - 1]];
    start = before.start + static_cast<std::uint32_t>(before.elements.size());
  }
  for (std::uint32_t rank = from; rank < order_.size(); ++rank) {
    Block& block = blocks_[order_[rank]];
    // Past `to` only the ranks can have moved, by the blocks cut before.
    if (rank >= to && block.rank == rank && block.start == start) break;
    block.rank = rank;
    block.start = start;
    start += static_cast<std::uint32_t>(block.elements.size());
    ++work_;
  }
}

std::uint32_t Path::cut_before(std::uint32_t element) {
  const std::uint32_t id = block_of_[element];
  const std::uint32_t index = index_in(blocks_[id], element);
  // Already first in its block: a split here would leave an empty block behind.
  if (index == 0) return blocks_[id].rank;
  // The part from `element` on goes to a new block behind this one. In the
  // array it is the tail, or, read backwards, the head.
  Block later;
  // The flag is handed on so that both parts are read the same way as before and turned() keeps
  // its answers.
  later.reversed = blocks_[id].reversed;
  std::vector<std::uint32_t>& stored = blocks_[id].elements;
  const std::uint32_t count = static_cast<std::uint32_t>(stored.size());
  if (!later.reversed) {
    later.elements.assign(stored.begin() + index, stored.end());
    stored.resize(index);
  } else {
    // Example: stored 7 8 9 10 reads 10 9 8 7. Cutting before 8 gives index 2 and kept 2: the new
    // block takes 7 8, read as 8 7, and this one keeps 9 10, read as 10 9.
    const std::uint32_t kept = count - index;  // the array's head is the later part
    later.elements.assign(stored.begin(), stored.begin() + kept);
    stored.erase(stored.begin(), stored.begin() + kept);
    // Taking the head away shifts what is left, so its indices are written anew; cutting off a
    // tail leaves them right.
    for (std::uint32_t i = 0; i < stored.size(); ++i) index_of_[stored[i]] = i;
  }
  const auto later_id = static_cast<std::uint32_t>(blocks_.size());
  for (std::uint32_t i = 0; i < later.elements.size(); ++i) {
    block_of_[later.elements[i]] = later_id;
    index_of_[later.elements[i]] = i;
  }
  work_ += count;
  const std::uint32_t rank = blocks_[id].rank;
  blocks_.push_back(std::move(later));
  order_.insert(order_.begin() + rank + 1, later_id);
  renumber(rank, static_cast<std::uint32_t>(order_.size()));
  return rank + 1;
}

std::uint64_t Path::reverse(std::uint32_t first, std::uint32_t last) {
  work_ = 0;
  const std::uint32_t after = next(last);
  // `first` is cut before `after`, because a cut at `first` made later could raise the rank
  // already held in `end`.
  cut_before(first);
  const std::uint32_t end = after == kEnd ? static_cast<std::uint32_t>(order_.size()) : cut_before(after);
  const std::uint32_t begin = blocks_[block_of_[first]].rank;
  std::reverse(order_.begin() + begin, order_.begin() + end);
  for (std::uint32_t rank = begin; rank < end; ++rank) blocks_[order_[rank]].reversed = !blocks_[order_[rank]].reversed;
  renumber(begin, end);
  rebuild_if_fragmented();
  return work_;
}

std::uint64_t Path::move(std::uint32_t first, std::uint32_t last, std::uint32_t behind, bool turn) {
  work_ = 0;
  const std::uint32_t after = next(last);
  const std::uint32_t gap = next(behind);
  cut_before(first);
  if (after != kEnd) cut_before(after);
  if (gap != kEnd) cut_before(gap);
  // Ranks are read only once all three cuts are made, as each cut can shift the blocks behind it.
  const std::uint32_t begin = blocks_[block_of_[first]].rank;
  const std::uint32_t end = after == kEnd ? static_cast<std::uint32_t>(order_.size()) : blocks_[block_of_[after]].rank;
  const std::uint32_t to = gap == kEnd ? static_cast<std::uint32_t>(order_.size()) : blocks_[block_of_[gap]].rank;
  std::uint32_t chain, low, high;
  // The blocks between chain and gap change places with the chain. With begin 5, end 7 and to 2 it
  // lands at ranks 2 and 3; with begin 2, end 4 and to 7 it lands at 7 - 2 = 5, since the blocks
  // it passes close up.
  if (to < begin) {
    std::rotate(order_.begin() + to, order_.begin() + begin, order_.begin() + end);
    chain = to, low = to, high = end;
  } else {
    std::rotate(order_.begin() + begin, order_.begin() + end, order_.begin() + to);
    chain = to - (end - begin), low = begin, high = to;
  }
  if (turn) {
    std::reverse(order_.begin() + chain, order_.begin() + chain + (end - begin));
    for (std::uint32_t rank = chain; rank < chain + (end - begin); ++rank)
      blocks_[order_[rank]].reversed = !blocks_[order_[rank]].reversed;
  }
  work_ += high - low;
  renumber(low, high);
  rebuild_if_fragmented();
  return work_;
}

void Path::rebuild_if_fragmented() {
  // For a million elements the limit is 4 * 1001 = 4004 blocks against 1000 when fresh, so the
  // cost of a rebuild is spread over many moves.
  if (order_.size() > 4 * (size_ / block_size_ + 1)) rebuild();
}

void Path::rebuild() {
  std::vector<std::uint32_t> elements;
  elements.reserve(size_);
  // Each element's turn is saved before the blocks are cleared, because turned() reads their
  // flags; the new blocks all start unreversed, so flipped_ alone must carry it.
  for_each([&](std::uint32_t element) {
    flipped_[element] = turned(element) ? 1 : 0;
    elements.push_back(element);
  });
  blocks_.clear();
  order_.clear();
  for (std::uint32_t begin = 0; begin < size_; begin += block_size_) {
    Block block;
    block.elements.assign(elements.begin() + begin, elements.begin() + std::min(size_, begin + block_size_));
    const auto id = static_cast<std::uint32_t>(blocks_.size());
    for (std::uint32_t i = 0; i < block.elements.size(); ++i) {
      block_of_[block.elements[i]] = id;
      index_of_[block.elements[i]] = i;
    }
    order_.push_back(id);
    blocks_.push_back(std::move(block));
  }
  work_ += size_;
  renumber(0, static_cast<std::uint32_t>(order_.size()));
}

}  // namespace xy::hpgl::plan
