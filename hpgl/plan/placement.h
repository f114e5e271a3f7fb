#pragma once
// Where a drawing goes on the paper: fitted into the travel, scaled and
// turned about its own lower left corner, shifted, or put where the pen
// stands. A placement maps the drawing's points, in steps of the plotter's
// frame as the dialect computes them (not yet rounded), to the places on
// the travel they are drawn at; rounding comes after, once.

#include <cstdint>

#include "hpgl/plan/drawing.h"

namespace xy::hpgl::plan {

// What the drawing's origin is put at.
enum class Origin { kTravel, kPen };

struct PlacementOptions {
  bool fit = false;       // scaled uniformly into the travel less the margin, centred
  double margin = 10.0;   // mm on every side, with fit
  double scale = 1.0;     // about the drawing's lower left corner
  int rotation = 0;       // degrees counter-clockwise, 0, 90, 180 or 270, about that corner
  double offset_x = 0.0;  // mm, after the rest
  double offset_y = 0.0;
  Origin origin = Origin::kTravel;  // kPen: the drawing's origin where the pen stands
};

// A point in steps, not rounded.
struct ExactPoint {
  double x = 0, y = 0;
};

// The smallest box around a drawing's points, in steps.
struct Bounds {
  bool empty = true;
  double min_x = 0, min_y = 0, max_x = 0, max_y = 0;
  void add(ExactPoint p);
};

// The travel's size in steps; its places run from 0 to the size, both included.
struct TravelSize {
  std::int32_t width = 4200, height = 2970;
};

class Placement {
 public:
  // The placement of a drawing with `bounds` on `travel` by `options`,
  // the pen standing at `pen` when the run starts. The options must be
  // as the command line lets them be: a rotation of 0, 90, 180 or 270, a
  // positive scale, and with fit a margin that leaves room on the travel.
  Placement(const PlacementOptions& options, const Bounds& bounds, TravelSize travel, StepPoint pen);

  // Where `p` goes, not rounded.
  ExactPoint map(ExactPoint p) const;
  // Where `p` goes, rounded to the nearest whole step (a half up, as the
  // dialects round).
  StepPoint place(ExactPoint p) const;
  // The factor the drawing is scaled by (fit's, or the option's).
  double factor() const { return factor_; }

 private:
  // p -> base + factor * turned(p - corner), turned() mapping the box at
  // the origin onto the box of the turned size at the origin.
  ExactPoint corner_;
  double width_ = 0, height_ = 0;  // the drawing's box
  int rotation_ = 0;
  double factor_ = 1;
  ExactPoint base_;
};

}  // namespace xy::hpgl::plan
