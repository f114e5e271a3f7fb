#pragma once
// The plotter's own time, in timer periods (1/1,193,182 s), as the driver
// spends it (driver/driver.cpp): the two axes step one after the other, so
// a straight move of dx, dy steps takes |dx| + |dy| pulses, each one wait
// of the step delay; a pen change, up or down, waits the pen delay.
//
// Between two strokes the pen is lifted, goes to the next stroke's first
// point and is lowered: two pen delays and the move. The move goes at the
// speed of the stroke it goes to (that stroke's speed is set before it, as
// generators write VS before the PU that leads to the strokes it is for).
// Where the next stroke begins on the very step where the last one ended,
// with the same pen on the same page, it is drawn on without a lift.

#include <cstdint>
#include <cstdlib>

#include "driver/port.h"
#include "hpgl/plan/drawing.h"

namespace xy::hpgl::plan {

// Timer periods of one pulse at `step_delay`.
inline std::uint64_t pulse_periods(std::uint16_t step_delay) {
  return driver::timer_wait_periods(step_delay);
}

// Pulses of a straight move from `from` to `to`: one a step of either axis.
inline std::uint64_t pulses_between(StepPoint from, StepPoint to) {
  return static_cast<std::uint64_t>(std::llabs(std::int64_t{to.x} - from.x)) +
         static_cast<std::uint64_t>(std::llabs(std::int64_t{to.y} - from.y));
}

// Timer periods of a lift and the lowering after it: two pen delays.
inline std::uint64_t lift_periods(std::uint16_t pen_delay) {
  return 2 * std::uint64_t{driver::timer_wait_periods(pen_delay)};
}

// True when the stroke styled `next` is drawn on from the end of the one
// styled `last` without a lift: it begins where that one ended, with the
// same pen, on the same page.
inline bool drawn_on(StrokeStyle last, StepPoint last_exit, StrokeStyle next, StepPoint next_entry) {
  return last_exit == next_entry && last.pen == next.pen && last.page == next.page;
}

}  // namespace xy::hpgl::plan
