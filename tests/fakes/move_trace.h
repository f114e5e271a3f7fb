#pragma once
// Expected port events for a list of pen moves: each move is one straight
// line of the driver to (x, y) with the pen line as given, as the stroke
// font and the worked examples describe characters. The line generator
// itself is checked on its own (line_generator_test.cpp).

#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

#include "fakes/recording_port.h"

namespace xy::testing {

// Failures show events as the trace lines they stand for.
inline void PrintTo(const PortEvent& event, std::ostream* os) {
  if (event.kind == PortEvent::kOut)
    *os << "out " << std::hex << event.value << std::dec;
  else
    *os << "wait " << event.value;
}

struct Move {
  std::uint16_t x, y;
  bool pen_down;
};

struct MoveTiming {
  std::uint16_t step_delay = 8000;
  std::uint16_t pen_delay = 18000;
};

// The events of `moves` made one after the other from (from_x, from_y), the
// port holding `port_before` (what a zero-length move reads back).
std::vector<PortEvent> move_events(std::uint16_t from_x, std::uint16_t from_y,
                                   const std::vector<Move>& moves, MoveTiming timing = {},
                                   std::uint8_t port_before = 0);

// The trace lines of `events` ("out 0a", "wait 8000").
std::vector<std::string> trace_lines(const std::vector<PortEvent>& events);

}  // namespace xy::testing
