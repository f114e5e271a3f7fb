#include "plotter/mechanism_follower.h"

namespace xy::plotter {

void MechanismFollower::line(const driver::StepLine& line, std::uint16_t count) {
  (void)count;
  if (mechanism_.follow_at_once(line)) return make_room();
  // Into an end stop: run by run, with room made for the drawing's corners
  // and marks after each.
  line.for_each_run([this](std::uint8_t byte, std::uint32_t pulses) {
    mechanism_.on_pulses(byte, pulses);
    make_room();
  });
}

}  // namespace xy::plotter
