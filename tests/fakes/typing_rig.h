#pragma once
// A whole program over a port that tells of its strobes and a keyboard the
// test types into while a run works, built fresh for every test; and the
// views of its port events that the long-plot tests compare.

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "console/program.h"
#include "fakes/rig.h"
#include "fakes/typing_keys.h"
#include "fakes/typing_port.h"

namespace xy::testing {

struct TypingRig {
  TypingRig() {
    program = std::make_unique<console::Program>(port, screen, keys);
    program->driver.set_speeds(4000, 18000);
    program->screen.reset_window();
  }
  void open_drawing(std::string_view content) {
    files.push_back(std::make_unique<TempFile>(content));
    program->plot_file.open(files.back()->path());
  }
  void draw(std::string_view content) {
    open_drawing(content);
    program->run_drawing();
  }
  hpgl::xy4140::InterpreterState& state() { return program->interpreter.state; }

  TypingPort port;
  pc::ScreenModel screen;
  TypingKeys keys;
  std::unique_ptr<console::Program> program;
  std::vector<std::unique_ptr<TempFile>> files;
};

// Every strobed pulse from event `from` on, as "X+d" (pen down) or "Y-u".
inline std::vector<std::string> pulses_with_pen(const std::vector<PortEvent>& events,
                                                std::size_t from = 0) {
  static constexpr const char* kNames[] = {"Y-", "Y+", "X-", "X+"};
  std::vector<std::string> result;
  std::uint8_t previous = from > 0 && events[from - 1].kind == PortEvent::kOut
                              ? static_cast<std::uint8_t>(events[from - 1].value)
                              : 0;
  for (std::size_t i = from; i < events.size(); ++i) {
    if (events[i].kind != PortEvent::kOut) continue;
    const auto byte = static_cast<std::uint8_t>(events[i].value);
    if ((byte & 0x08) && !(previous & 0x08))
      result.push_back(std::string(kNames[byte & 3]) + ((byte & 0x04) ? "d" : "u"));
    previous = byte;
  }
  return result;
}

// Only the pen-down ones.
inline std::vector<std::string> pen_down_pulses(const std::vector<PortEvent>& events,
                                                std::size_t from = 0) {
  std::vector<std::string> result;
  for (auto& pulse : pulses_with_pen(events, from))
    if (pulse.back() == 'd') result.push_back(pulse);
  return result;
}

// The index just behind the `n`-th strobed pulse (its strobe-low byte
// included).
inline std::size_t behind_pulse(const std::vector<PortEvent>& events, int n) {
  std::uint8_t previous = 0;
  int seen = 0;
  for (std::size_t i = 0; i < events.size(); ++i) {
    if (events[i].kind != PortEvent::kOut) continue;
    const auto byte = static_cast<std::uint8_t>(events[i].value);
    if ((byte & 0x08) && !(previous & 0x08) && ++seen == n) return i + 2;
    previous = byte;
  }
  return events.size();
}

}  // namespace xy::testing
