#pragma once
// Waiting for another thread to move a counter on: a short spin first,
// since the other side is usually a moment away, then the futex.

#include <atomic>
#include <cstdint>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace xy::system {

// Returns once `done(value)` holds for `counter`. The side that moves the
// counter stores a new value and notifies it.
template <class Done>
void wait_until(const std::atomic<std::uint32_t>& counter, Done done) {
  for (int spin = 0; spin < 64; ++spin) {
    if (done(counter.load(std::memory_order_acquire))) return;
#if defined(__SSE2__)
    _mm_pause();
#endif
  }
  for (;;) {
    const std::uint32_t seen = counter.load(std::memory_order_acquire);
    if (done(seen)) return;
    counter.wait(seen, std::memory_order_acquire);
  }
}

}  // namespace xy::system
