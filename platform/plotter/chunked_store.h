#pragma once
// A growing list kept in fixed blocks, so that appending never moves what is
// stored and never has to allocate at a time the caller cannot afford: the
// owner calls make_room() where time does not matter (inside a timer wait),
// which keeps a spare block ready; push_back takes it when its block is full.

#include <cstddef>
#include <memory>
#include <vector>

namespace xy::platform {

template <class T, std::size_t kBlock = 8192>
class ChunkedStore {
 public:
  // Appends `value`. Allocates only when the block is full and no spare was
  // made ready (make_room not called for kBlock - kMargin appends).
  void push_back(const T& value) {
    if (used_ == kBlock) next_block();
    blocks_.back()[used_++] = value;
  }
  // Makes a spare block ready once the current one is nearly full.
  void make_room() {
    if (used_ + kMargin > kBlock && !spare_) {
      spare_ = std::make_unique<T[]>(kBlock);
      if (blocks_.size() == blocks_.capacity()) blocks_.reserve(blocks_.size() * 2 + 8);
    }
  }

  std::size_t size() const {
    return blocks_.empty() ? 0 : (blocks_.size() - 1) * kBlock + used_;
  }
  const T& operator[](std::size_t index) const { return blocks_[index / kBlock][index % kBlock]; }
  T& back() { return blocks_.back()[used_ - 1]; }

  // Appends a caller may make between two make_room calls without allocating.
  static constexpr std::size_t kMargin = 64;

 private:
  void next_block() {
    if (!spare_) spare_ = std::make_unique<T[]>(kBlock);
    blocks_.push_back(std::move(spare_));
    used_ = 0;
  }

  std::vector<std::unique_ptr<T[]>> blocks_;
  std::unique_ptr<T[]> spare_;
  std::size_t used_ = kBlock;  // no block yet: the first append takes one
};

}  // namespace xy::platform
