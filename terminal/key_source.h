#pragma once
// A keyboard source: a decoder of one kind of terminal's keyboard bytes,
// pushed the bytes as they come and the time, so that it is tested without a
// terminal. It sends what it decodes to a ScanCodeSink.

#include <chrono>
#include <cstdint>
#include <optional>

namespace xy::terminal {

using KeyClock = std::chrono::steady_clock;

class KeySource {
 public:
  virtual ~KeySource() = default;
  // One byte read from the terminal at `now`.
  virtual void push(std::uint8_t byte, KeyClock::time_point now) = 0;
  // Time has come to `now` without a byte (a lone Esc, the end of a hold).
  virtual void tick(KeyClock::time_point now) = 0;
  // When tick() must be called next, if at all.
  virtual std::optional<KeyClock::time_point> deadline() const = 0;
  // Releases every key held down (focus lost, console switched, suspend).
  virtual void release_all() = 0;
};

}  // namespace xy::terminal
