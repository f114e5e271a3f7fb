#pragma once
// A port that records every byte written and every wait, in order, as the
// trace would show them.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "driver/port.h"

namespace xy::testing {

struct PortEvent {
  enum Kind { kOut, kWait } kind;
  std::uint16_t value;
  bool operator==(const PortEvent&) const = default;
};

class RecordingPort : public driver::Port {
 public:
  void write_data(std::uint8_t byte) override {
    last = byte;
    events.push_back({PortEvent::kOut, byte});
  }
  std::uint8_t read_data() override { return last; }
  void wait(std::uint16_t count) override { events.push_back({PortEvent::kWait, count}); }
  void pen_inserted(std::optional<int> pen) override { pens.push_back(pen); }

  // The step codes and pen of every strobed pulse, as "X+" "X-" "Y+" "Y-".
  std::vector<std::string> pulses() const;
  // The trace lines ("out 0a", "wait 4000").
  std::vector<std::string> trace() const;

  std::uint8_t last = 0;
  std::vector<PortEvent> events;
  std::vector<std::optional<int>> pens;
};

inline PortEvent out(std::uint16_t byte) { return {PortEvent::kOut, byte}; }
inline PortEvent wait(std::uint16_t count) { return {PortEvent::kWait, count}; }

}  // namespace xy::testing
