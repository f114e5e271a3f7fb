#pragma once
// The order of one group's strokes while the improvement works on it: a
// path of elements 0 .. n - 1 (0 is where the pen stands and stays first),
// each element drawn one way or the other round.
//
// The improvement turns long runs of the path round and moves short chains
// far along it. In a plain array each such move shifts or turns every
// element between its ends: a million strokes would cost a million a move.
// So the path is cut into blocks of about the square root of its length,
// each block a little array with a flag that says it is read backwards
// (the two-level list of Fredman, Johnson, McGeoch and Ostheimer). Turning
// a run round cuts blocks at its two ends and turns the order of the
// blocks between, flipping their flags; moving a chain cuts at its ends and
// at the gap and moves its blocks. Each costs about the square root of n,
// and the next, the previous and the place of an element are found at
// once. When the cuts have made too many blocks, the path is cut afresh.

#include <cstdint>
#include <limits>
#include <vector>

namespace xy::hpgl::plan {

class Path {
 public:
  static constexpr std::uint32_t kEnd = std::numeric_limits<std::uint32_t>::max();

  // Elements 0 .. size - 1 in that order, none turned round.
  explicit Path(std::uint32_t size);

  std::uint32_t size() const { return size_; }
  // The element's place along the path, 0 for the first.
  std::uint32_t position(std::uint32_t element) const {
    const Block& block = blocks_[block_of_[element]];
    return block.start + index_in(block, element);
  }
  // The element after `element`, or kEnd after the last.
  std::uint32_t next(std::uint32_t element) const;
  // The element before `element`, or kEnd before the first.
  std::uint32_t previous(std::uint32_t element) const;
  // True when the element is gone through the other way round from the way
  // it was given.
  bool turned(std::uint32_t element) const {
    return (flipped_[element] != 0) != blocks_[block_of_[element]].reversed;
  }

  // Turns the run from `first` to `last` (first at or before last) round:
  // its elements in the reverse order, each turned. Returns the work done:
  // the elements and blocks touched.
  std::uint64_t reverse(std::uint32_t first, std::uint32_t last);
  // Moves the run from `first` to `last` behind `behind` (which lies
  // outside the run, and is not the element just before it), turned round
  // when `turn`. Returns the work done.
  std::uint64_t move(std::uint32_t first, std::uint32_t last, std::uint32_t behind, bool turn);

  // Calls f(element) for each element in the path's order.
  template <class F>
  void for_each(F&& f) const {
    for (const std::uint32_t id : order_) {
      const Block& block = blocks_[id];
      const auto count = static_cast<std::uint32_t>(block.elements.size());
      for (std::uint32_t i = 0; i < count; ++i) f(block.elements[block.reversed ? count - 1 - i : i]);
    }
  }

 private:
  struct Block {
    std::vector<std::uint32_t> elements;  // read backwards when `reversed`
    bool reversed = false;
    std::uint32_t rank = 0;   // its place among the blocks
    std::uint32_t start = 0;  // the position of its first element
  };

  std::uint32_t index_in(const Block& block, std::uint32_t element) const {
    const std::uint32_t stored = index_of_[element];
    return block.reversed ? static_cast<std::uint32_t>(block.elements.size()) - 1 - stored : stored;
  }
  std::uint32_t element_at(const Block& block, std::uint32_t index) const {
    return block.elements[block.reversed ? block.elements.size() - 1 - index : index];
  }
  // Cuts the element's block so that the element comes first in its
  // block; returns that block's rank.
  std::uint32_t cut_before(std::uint32_t element);
  // Ranks and starts of the blocks from rank `from` to rank `to`, and the
  // starts after them.
  void renumber(std::uint32_t from, std::uint32_t to);
  // The whole path cut afresh into blocks of block_size_.
  void rebuild();
  void rebuild_if_fragmented();

  std::uint32_t size_;
  std::uint32_t block_size_;
  std::vector<Block> blocks_;               // by id
  std::vector<std::uint32_t> order_;        // the ids in the path's order
  std::vector<std::uint32_t> block_of_;     // element to its block's id
  std::vector<std::uint32_t> index_of_;     // element to its index in the block's array
  std::vector<std::uint8_t> flipped_;       // element turned round, beside its block's flag
  std::uint64_t work_ = 0;
};

}  // namespace xy::hpgl::plan
