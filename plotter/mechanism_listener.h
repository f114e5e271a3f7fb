#pragma once
// What the mechanism tells of the pen's path, for the drawing: pen changes,
// the corners where the path turns, whole straight moves, lost steps.

#include <cstdint>

#include "driver/step_line.h"
#include "plotter/step_point.h"

namespace xy::plotter {

class MechanismListener {
 public:
  virtual ~MechanismListener() = default;
  // The pen went down or up at `at`.
  virtual void pen_changed(StepPoint at, bool pen_down) = 0;
  // With the pen down, the path turned at `at`: the step about to be made
  // differs in axis or direction from the one before.
  virtual void turned(StepPoint at) = 0;
  // `count` steps of `step_code` (0 Y-, 1 Y+, 2 X-, 3 X+) were lost at an
  // end stop; the carriage stands at `at`. Homing steps are not reported.
  virtual void step_lost(StepPoint at, std::uint8_t step_code, std::uint32_t count) = 0;
  // With the pen down, the carriage made the straight move `line` from
  // `from` to `to` (turning at `from` is told before, by turned), no step
  // lost. Every place it passed lies within line.deviation() steps of the
  // straight line from `from` to `to`. By default the first `steps` steps
  // of the move (all of them when `steps` is its length or more) are told
  // corner by corner, as if the pulses had come one by one.
  virtual void went_straight(StepPoint from, StepPoint to, const driver::StepLine& line) {
    (void)to;
    tell_corners(from, line, UINT32_MAX);
  }

  // The corners within the first `steps` steps of `line` from `from`, by
  // turned, the start excluded (it was told before).
  void tell_corners(StepPoint from, const driver::StepLine& line, std::uint32_t steps) {
    StepPoint at = from;
    bool first = true;
    line.for_each_run([&](std::uint8_t byte, std::uint32_t pulses) {
      if (steps == 0) return;
      if (!first) turned(at);
      first = false;
      const std::uint32_t n = pulses < steps ? pulses : steps;
      steps -= n;
      step_place(at, byte, static_cast<std::int32_t>(n));
    });
  }
};

}  // namespace xy::plotter
