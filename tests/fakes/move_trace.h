#pragma once
// Expected port events for a list of pen moves: each move is one straight
// line of the driver to (x, y) with the pen line as given, as the stroke
// font and the worked examples describe characters. The line generator
// itself is checked on its own (line_generator_test.cpp).

#include <cstdint>
#include <vector>

#include "fakes/recording_port.h"

namespace xy::testing {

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

}  // namespace xy::testing
