#pragma once
// The figures of an order of a drawing's strokes: the plotter's time for
// it, the pen changes the operator makes and the pen-up travel, as the
// batch summary and the SVG legend show them.

#include <cstdint>
#include <optional>

#include "hpgl/plan/drawing.h"
#include "hpgl/plan/order.h"

namespace xy::hpgl::plan {

// Where and how a drawing run begins.
struct RunStart {
  StepPoint at{0, 0};       // where the pen stands, lifted
  std::int32_t pen = 1;      // the pen in the holder
  std::uint16_t pen_delay = 18000;  // timer periods after each pen change
};

struct Figures {
  std::uint64_t pen_up_periods = 0;   // the moves to each stroke's first point
  std::uint64_t park_periods = 0;     // the move after the last stroke to where the run leaves the carriage
  std::uint64_t lift_periods = 0;     // two pen delays for each pen-down run
  std::uint64_t drawing_periods = 0;  // the pen-down moves: the same in every order
  std::uint64_t pen_down_runs = 0;    // strokes not drawn on from the one before
  std::uint64_t pen_changes = 0;      // times the operator is asked for another pen
  // Steps, the straight lines from each lift to the next lowering (the
  // SVG legend's measure: the way to the first stroke has no lift before it).
  double pen_up_travel = 0;

  // The time the order keeps the plotter busy.
  std::uint64_t plotting_periods() const { return between_periods() + drawing_periods; }
  // The time of the pen-up moves, the parking move and the lifts: what an
  // order can change.
  std::uint64_t between_periods() const { return pen_up_periods + park_periods + lift_periods; }
  double pen_up_travel_millimetres() const { return pen_up_travel / 10.0; }
};

// The figures of drawing `order` (every stroke of `drawing` once) from
// `start`, and then, when given, the pen-up move from the last stroke's end
// to `park` at that stroke's speed.
Figures figures_of(const Drawing& drawing, const Order& order, const RunStart& start,
                   std::optional<StepPoint> park = std::nullopt);
// figures_of() of another order of the same strokes, whose pen-down time
// (the same in every order) is taken from `same_ink`: only the strokes'
// ends are read.
Figures figures_of_reordered(const Drawing& drawing, const Order& order, const RunStart& start,
                             std::optional<StepPoint> park, const Figures& same_ink);

}  // namespace xy::hpgl::plan
