#pragma once
// The hpgl dialect's strokes collected instead of drawn: the pen motion the
// dialect reads a drawing through while the plan stage (plan_stage.h)
// gathers it whole.
//
// A stroke is a pen-down run between two lifts: it begins where the
// carriage stands when the pen comes down and takes each place the
// carriage is driven to until the pen comes up, with the pen the operator
// was last asked for, the step wait in force and the page. A dot is a
// stroke of one place. The places are kept as the float steps the dialect
// gives (eight bytes a place), not yet rounded, so that a placement rounds
// them once, after placing (plan/placement.h).

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "hpgl/pen_motion.h"
#include "hpgl/plan/drawing.h"
#include "hpgl/plan/placement.h"

namespace xy::hpgl {

class StrokeCollector final : public PenMotion {
 public:
  // A place in float steps, as plot_to takes it.
  struct Place {
    float x = 0, y = 0;
  };

  // Starts afresh: nothing collected, the carriage at `start`, pen 1 in,
  // page 1, the step wait `step_delay`.
  void begin(Place start, std::uint16_t step_delay);

  // With the pen down, a place of the stroke; with it up, where the next
  // stroke begins.
  void plot_to(float x, float y) override;
  void plot_to_steps(std::int16_t x, std::int16_t y) override { plot_to(x, y); }
  // 4: a stroke begins where the carriage stands; 0: it ends.
  void set_pen(std::uint8_t code) override;
  // The strokes from now on are drawn with `pen` (0: none).
  void change_pen(std::optional<int> pen) override { pen_ = pen ? *pen : 0; }
  void new_page(int page, std::optional<int> pen) override;
  // The hpgl dialect draws its labels as strokes and never asks for the
  // plotter's own font: a character here is a fault of the program.
  void draw_character(std::int16_t ch) override;
  void set_char_matrix(std::uint16_t, std::uint16_t, std::uint16_t, std::uint16_t) override {}
  void set_step_delay(std::uint16_t periods) override { step_delay_ = periods; }
  std::uint16_t step_delay() const override { return step_delay_; }
  // The whole steps of the last place, as the driver would hold them.
  CarriagePlace carriage() const override;

  // The strokes collected, in the file's order.
  std::size_t size() const { return styles_.size(); }
  // The smallest box around every place of every stroke, not rounded.
  const plan::Bounds& bounds() const { return bounds_; }
  // Where the carriage was driven last: the drawing's own parking place.
  Place last_place() const { return at_; }
  // The strokes placed by `placement` and rounded, with their styles.
  plan::Drawing placed(const plan::Placement& placement) const;
  // Gives back the memory of what was collected.
  void clear();

 private:
  void add(Place place);

  std::vector<Place> places_;
  std::vector<std::uint32_t> firsts_;  // a stroke's first place in places_
  std::vector<plan::StrokeStyle> styles_;
  plan::Bounds bounds_;
  Place at_;
  bool down_ = false;
  std::int32_t pen_ = 1;
  std::uint32_t page_ = 1;
  std::uint16_t step_delay_ = 4000;
};

}  // namespace xy::hpgl
