/*
 * Plays a list of moves through a real driver over a fresh recording port and returns what the
 * port recorded, so the expected events come from the driver's own line generator and speeds.
 */
#include "fakes/move_trace.h"

#include "driver/driver.h"

namespace xy::testing {

std::vector<PortEvent> move_events(std::uint16_t from_x, std::uint16_t from_y,
                                   const std::vector<Move>& moves, MoveTiming timing,
                                   std::uint8_t port_before) {
  RecordingPort port;
  port.last = port_before;
  driver::Driver driver(port);
  driver.set_speeds(timing.step_delay, timing.pen_delay);
  driver.drv_set_position(from_x, from_y);
  for (const Move& move : moves) {
    driver.set_pen_line(move.pen_down ? driver::kPenBit : 0);
    driver.drv_move_to(move.x, move.y);
  }
  return port.events;
}

std::vector<std::string> trace_lines(const std::vector<PortEvent>& events) {
  // The port serves only for its trace(), which words the events.
  RecordingPort port;
  port.events = events;
  return port.trace();
}

}  // namespace xy::testing
