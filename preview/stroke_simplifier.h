#pragma once
// A stroke kept as few corners as keep it within a tolerance of the places
// it is told of: the mechanism reports the places where the path turns and
// the two ends of each straight move, and a corner is stored only when the
// straight line from the last stored one cannot pass within the tolerance
// of every place since. The tolerance is 0.2 steps (0.02 mm), well below a
// pen's width: a straight move is drawn as its chord, and the chords of a
// small circle stay chords. The corners of a staircase of single steps (a
// move into an end stop, made run by run) are held within a step (0.1 mm),
// so that such a staircase stays a line.
//
// The directions from the stored corner (the anchor) that pass close
// enough to every place since are kept as a cone, its two edges as unit
// vectors. While the cone holds one place C only, its edges are not made:
// a direction v passes within t of C exactly when cross(v, C - A)^2 <=
// t^2 |v|^2, a test in whole steps. So with chords that rarely line up,
// as most drawings' are, no square root is taken at all; one is taken only
// when a second place joins the cone and an edge moves.

#include <cstdint>

#include "plotter/step_point.h"

namespace xy::preview {

class StrokeSimplifier {
 public:
  // Tolerances in steps: for the ends of straight moves, for staircase corners.
  static constexpr double kTolerance = 0.2;
  static constexpr double kStaircaseTolerance = 1.0;

  // A stroke starts at `at` (stored).
  void start(plotter::StepPoint at) {
    anchor_ = at;
    has_candidate_ = false;
    cone_open_ = true;
    single_ = false;
  }
  // The path passed `at`, to be held within `tolerance`. True when the
  // corner before it must be stored: then `stored` is that corner.
  bool add(plotter::StepPoint at, double tolerance, plotter::StepPoint& stored);
  // The stroke ends: true with the last corner to store, if one is pending.
  bool finish(plotter::StepPoint& stored) {
    stored = candidate_;
    const bool pending = has_candidate_;
    has_candidate_ = false;
    return pending;
  }
  // The last corner seen and not stored yet, if any.
  bool pending(plotter::StepPoint& candidate) const {
    candidate = candidate_;
    return has_candidate_;
  }

 private:
  bool fits(plotter::StepPoint at) const;
  void accept(plotter::StepPoint at, double tolerance);

  plotter::StepPoint anchor_;
  plotter::StepPoint candidate_;
  bool has_candidate_ = false;
  bool cone_open_ = true;  // no direction ruled out yet
  bool single_ = false;    // the cone holds the candidate only; its edges are not made
  double candidate_tolerance_ = 0;
  double low_x_ = 0, low_y_ = 0, high_x_ = 0, high_y_ = 0;
};

}  // namespace xy::preview
