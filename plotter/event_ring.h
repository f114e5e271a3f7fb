#pragma once
// A ring of event batches from one thread to a thread of its own, which
// hands each event to a handler in the order they were pushed: the way the
// simulated plotter's mechanism and its drawing keep up with the driver on
// other cores while nothing waits for the port (background_follower.h).
//
// The pushing side fills a batch and hands it on whole; the ring holds a
// fixed number of batches, so memory stays the same whatever the drawing's
// size, and a full ring holds the pushing side back until the handler has
// caught up. The events are written past the caches (streaming stores):
// the other core reads them once, and the pushing core never waits for
// lines the other one still holds. An exception of the handler is kept,
// the rest of the events passed over, and the exception thrown on the
// pushing side when it starts its next batch or settles.

#include <array>
#include <atomic>
#include <cstdint>
#include <cstring>
#include <exception>
#include <thread>
#include <utility>

#include "system/wait_until.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace xy::plotter {

// `Handler` has operator()(const Event&), called for each event, and
// batch_done(), called after each batch, on the ring's thread.
template <class Event, class Handler, std::uint32_t kBatchEvents = 4096, std::uint32_t kBatches = 16>
class EventRing {
  static_assert(sizeof(Event) % 16 == 0 && alignof(Event) >= 16, "events go in 16-byte stores");

 public:
  explicit EventRing(Handler handler) : handler_(std::move(handler)), thread_([this] { run(); }) {}
  EventRing(const EventRing&) = delete;
  EventRing& operator=(const EventRing&) = delete;
  // Hands the rest on, waits until everything is followed, ends the
  // thread. Never throws.
  ~EventRing() {
    if (fill_ > 0) publish();
    wait_followed();
    stopping_.store(true, std::memory_order_release);
    handed_.fetch_add(1, std::memory_order_release);
    handed_.notify_one();
    thread_.join();
  }

  void push(const Event& event) {
    if (fill_ == 0) wait_for_room();
    Event* slot = &ring_[filled_ % kBatches].event[fill_];
#if defined(__SSE2__)
    for (std::size_t offset = 0; offset < sizeof(Event); offset += 16) {
      __m128i bits;
      std::memcpy(&bits, reinterpret_cast<const char*>(&event) + offset, sizeof bits);
      _mm_stream_si128(reinterpret_cast<__m128i*>(reinterpret_cast<char*>(slot) + offset), bits);
    }
#else
    *slot = event;
#endif
    if (++fill_ == kBatchEvents) publish();
  }

  // Hands the batch being filled on, if it holds any event. Pushing side.
  void publish() {
    if (fill_ == 0) return;
    ring_[filled_ % kBatches].events = fill_;
    fill_ = 0;
#if defined(__SSE2__)
    _mm_sfence();  // the streaming stores before the count that hands them on
#endif
    ++filled_;
    handed_.store(filled_, std::memory_order_release);
    handed_.notify_one();
  }

  // Everything pushed so far followed; throws what the handler threw.
  // Pushing side.
  void settle() {
    publish();
    wait_followed();
    rethrow_failure();
  }

  // Waits until every batch handed on is followed, and throws what the
  // handler threw: from a thread that pushes nothing, once the pushing side
  // is known to have handed everything on and to push no more meanwhile.
  void settle_handed() {
    wait_followed();
    rethrow_failure();
  }

 private:
  struct Batch {
    std::uint32_t events = 0;
    std::array<Event, kBatchEvents> event;
  };

  // Before the first event of a batch: its slot is free once the batch
  // kBatches back is followed. Throws what the handler threw meanwhile.
  void wait_for_room() {
    const std::uint32_t filled = filled_;
    system::wait_until(followed_, [filled](std::uint32_t followed) { return filled - followed < kBatches; });
    rethrow_failure();
  }
  void wait_followed() {
    const std::uint32_t handed = handed_.load(std::memory_order_acquire);
    system::wait_until(followed_, [handed](std::uint32_t followed) { return followed == handed; });
  }
  void rethrow_failure() {
    if (!failed_.load(std::memory_order_acquire) || !failure_) return;
    std::rethrow_exception(std::exchange(failure_, nullptr));
  }

  void run() {
    std::uint32_t followed = 0;
    for (;;) {
      system::wait_until(handed_, [followed](std::uint32_t handed) { return handed != followed; });
      if (stopping_.load(std::memory_order_acquire)) return;
      const Batch& batch = ring_[followed % kBatches];
      if (!failed_.load(std::memory_order_relaxed)) {
        try {
          for (std::uint32_t i = 0; i < batch.events; ++i) handler_(batch.event[i]);
          handler_.batch_done();
        } catch (...) {
          failure_ = std::current_exception();
          failed_.store(true, std::memory_order_release);
        }
      }
      ++followed;
      followed_.store(followed, std::memory_order_release);
      followed_.notify_one();
    }
  }

  Handler handler_;
  std::array<Batch, kBatches> ring_;
  // Each side's counters on cache lines of their own, so that neither
  // side's writes make the other reload what it reads.
  alignas(64) std::uint32_t fill_ = 0;    // events in the batch being filled; pushing side
  std::uint32_t filled_ = 0;              // batches handed on; pushing side
  alignas(64) std::atomic<std::uint32_t> handed_{0};    // batches handed on
  alignas(64) std::atomic<std::uint32_t> followed_{0};  // batches followed
  alignas(64) std::atomic<bool> stopping_{false};
  std::atomic<bool> failed_{false};
  std::exception_ptr failure_;  // set before failed_
  std::thread thread_;          // last: started once everything above is made
};

}  // namespace xy::plotter
