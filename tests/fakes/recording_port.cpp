/*
 * Turns the recorded port events into strings that a test can compare directly. One view reduces
 * the writes to step directions, the other prints one line for each event, waits included.
 */
#include "fakes/recording_port.h"

#include <cstdio>

namespace xy::testing {

std::vector<std::string> RecordingPort::pulses() const {
  std::vector<std::string> result;
  std::uint8_t previous = 0;
  for (const auto& event : events) {
    if (event.kind != PortEvent::kOut) continue;
    const auto byte = static_cast<std::uint8_t>(event.value);
    // Only a strobe going from low to high counts, so strobes high, high, low, high give two
    // pulses.
    if ((byte & driver::kStrobeBit) && !(previous & driver::kStrobeBit)) {
      static constexpr const char* kNames[] = {"Y-", "Y+", "X-", "X+"};
      result.emplace_back(kNames[byte & driver::kStepCodeBits]);
    }
    previous = byte;
  }
  return result;
}

std::vector<std::string> RecordingPort::trace() const {
  std::vector<std::string> lines;
  char line[32];
  for (const auto& event : events) {
    if (event.kind == PortEvent::kOut)
      std::snprintf(line, sizeof line, "out %02x", event.value);
    else
      std::snprintf(line, sizeof line, "wait %u", event.value);
    lines.emplace_back(line);
  }
  return lines;
}

}  // namespace xy::testing
