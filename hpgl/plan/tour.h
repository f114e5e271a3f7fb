#pragma once
// One group's strokes as the improvement works on them: a path that starts
// where the pen stands (element 0, which never moves) and visits each stroke
// once, with the two moves it is improved by and what they save of the
// plotter's time.
//
// A stroke on the path is drawn from its entry to its exit; turning a run
// of strokes round (2-opt) draws each of them backwards, in the reverse
// order. Moving a chain of a few strokes elsewhere (Or-opt) may turn it
// round too. What a move saves is found from the few joints it changes;
// where the group's strokes are drawn at different speeds, the joints
// inside a turned run change their speed and are counted as well.

#include <cstdint>
#include <span>
#include <vector>

#include "hpgl/plan/drawing.h"
#include "hpgl/plan/order.h"
#include "hpgl/plan/path.h"

namespace xy::hpgl::plan {

class Tour {
 public:
  static constexpr std::uint32_t kEnd = Path::kEnd;

  // The path from `from` through `visits` in their order (stroke n of the
  // tour is visits[n - 1]); `lift` is the timer periods of a lift and
  // lowering.
  Tour(const Drawing& drawing, StepPoint from, std::uint64_t lift, std::span<const Visit> visits);

  // Strokes 0 (where the pen stands) to size() - 1.
  std::uint32_t size() const { return path_.size(); }
  // Its place along the path, the next and the previous stroke (kEnd past
  // the ends), and whether it is drawn the other way from its visit.
  std::uint32_t position(std::uint32_t stroke) const { return path_.position(stroke); }
  std::uint32_t next(std::uint32_t stroke) const { return path_.next(stroke); }
  std::uint32_t previous(std::uint32_t stroke) const { return path_.previous(stroke); }
  bool turned(std::uint32_t stroke) const { return path_.turned(stroke); }
  // True when all the strokes are drawn at one speed.
  bool one_speed() const { return one_speed_; }
  // A dot or a closed stroke: entry and exit are the same point.
  bool single_point(std::uint32_t stroke) const {
    return strokes_[stroke].given_entry == strokes_[stroke].given_exit;
  }
  // Where the pen is lowered for it and lifted after it, as the path draws it.
  StepPoint entry(std::uint32_t stroke) const {
    return turned(stroke) ? strokes_[stroke].given_exit : strokes_[stroke].given_entry;
  }
  StepPoint exit(std::uint32_t stroke) const {
    return turned(stroke) ? strokes_[stroke].given_entry : strokes_[stroke].given_exit;
  }
  // Timer periods of one pulse at its speed.
  std::uint32_t weight(std::uint32_t stroke) const { return strokes_[stroke].weight; }

  // Timer periods from `from` to `to` for a stroke of `weight` periods a pulse.
  std::uint64_t cost(StepPoint from, StepPoint to, std::uint32_t weight) const;

  // What turning the run from `first` to `last` round would change the
  // time by (negative: it saves); `first` is not 0 and comes at or before
  // `last`. `work` counts the joints looked at.
  std::int64_t turn_gain(std::uint32_t first, std::uint32_t last, std::uint64_t& work) const;
  // Turns it; returns the work done.
  std::uint64_t turn(std::uint32_t first, std::uint32_t last) { return path_.reverse(first, last); }

  // What moving the chain from `first` to `last` behind `behind` (outside
  // the chain and not just before it) would change the time by, the chain
  // turned round when `turned`.
  std::int64_t move_gain(std::uint32_t first, std::uint32_t last, std::uint32_t behind, bool turned,
                         std::uint64_t& work) const;
  std::uint64_t move(std::uint32_t first, std::uint32_t last, std::uint32_t behind, bool turned) {
    return path_.move(first, last, behind, turned);
  }

  // Starts the closed stroke `stroke` at its point `index`, `at`.
  void start_at(std::uint32_t stroke, std::uint32_t index, StepPoint at);
  // A closed stroke's entry among its points.
  std::uint32_t first_point(std::uint32_t stroke) const { return strokes_[stroke].first_point; }

  // The visits in the path's order, each drawn as the path draws it.
  void write(const Drawing& drawing, std::span<const Visit> given, std::span<Visit> visits) const;

 private:
  struct Stroke {
    StepPoint given_entry, given_exit;  // as the visit it was made from draws it
    std::uint32_t weight = 0;           // timer periods a pulse, at the stroke's speed
    std::uint32_t first_point = 0;      // a closed stroke's entry among its points
  };
  // The joint between a and b going the other way, from b's entry to a's
  // exit turned round: what a joint inside a turned run becomes.
  std::int64_t turned_joint_change(std::uint32_t a, std::uint32_t b) const;

  std::vector<Stroke> strokes_;  // 0: where the pen stands
  Path path_;
  std::uint64_t lift_;
  bool one_speed_ = true;
};

}  // namespace xy::hpgl::plan
