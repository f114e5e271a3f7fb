// The pen path: every stroke of the dialect on its way to the plotter.
//
// A stroke in the drawing's frame is cut into the line type's dashes
// (line_types.cpp), each dash clipped to the window and the hard-clip
// limits, and what is left is drawn: the carriage goes there with the pen
// up if it stands elsewhere, the pen is lowered, and the carriage draws to
// the dash's end. A pen-up move lifts the pen at once but moves the
// carriage only when it must stand there: before a stroke or a dot is made
// there (a stroke from elsewhere goes straight to its own start), before an
// operator's prompt (a pen change, new paper) and at the end of the run, so
// that a drawing's closing PU0,0 still parks it. Its point is held inside
// the travel. So a fill or a stroke that lies wholly outside the clip area
// costs no motion. The pen line is changed only when it must change, so a
// polyline costs one pen delay, not one a corner.
//
// Positions reach the pen motion's plot_to as float steps in the plotter's
// own frame; a move to where the carriage already stands is not made (the
// driver would spend a pen delay on it).
//
// While clipping at the travel, the strokes the drawing means (its pen-down
// runs within the window, the travel aside) are followed beside: each is
// counted whole on the travel, cut at its edge or dropped. A stroke the
// drawing means ends where the pen is lifted, moved up or lowered for a
// dot, or where the next segment does not begin at its end; the lifts the
// travel's edge makes inside it do not end it.

#include <cmath>

#include "hpgl/hpgl/interpreter.h"
#include "hpgl/numbers.h"

namespace xy::hpgl::hpgl {

void Interpreter::physical_pen(bool down) {
  if (pen_lowered_ == down) return;
  if (down) settle_pen_out();
  pen_lowered_ = down;
  if (!down) ++strokes_lifted_;
  motion_->set_pen(down ? 4 : 0);
}

void Interpreter::carriage_to(Point physical, bool pen_down) {
  physical_pen(pen_down);
  const auto x = static_cast<float>(physical.x / kUnitsPerStep);
  const auto y = static_cast<float>(physical.y / kUnitsPerStep);
  const CarriagePlace carriage = motion_->carriage();
  if (static_cast<std::uint16_t>(round_to_step(x)) == carriage.x &&
      static_cast<std::uint16_t>(round_to_step(y)) == carriage.y)
    return;
  motion_->plot_to(x, y);
}

void Interpreter::lift() {
  end_meant_stroke();
  physical_pen(false);
}

void Interpreter::tally_off_travel(Point from, Point to) {
  Point start = from, end = to;
  if (!clip_stroke(meant_clip_, start, end)) {
    end_meant_stroke();
    return;
  }
  if (meant_.open && (start.x != meant_.end.x || start.y != meant_.end.y)) end_meant_stroke();
  meant_.open = true;
  meant_.end = end;
  Point on_start = start, on_end = end;
  if (!clip_stroke(hard_clip_, on_start, on_end)) {
    meant_.off = true;
    return;
  }
  meant_.on = true;
  if (on_start.x != start.x || on_start.y != start.y || on_end.x != end.x || on_end.y != end.y)
    meant_.off = true;
}

void Interpreter::end_meant_stroke() {
  if (!meant_.open) return;
  if (!meant_.on)
    ++off_travel.dropped;
  else if (meant_.off)
    ++off_travel.cut;
  else
    ++off_travel.whole;
  meant_ = {};
}

void Interpreter::move_to(Point to) {
  if (!std::isfinite(to.x) || !std::isfinite(to.y)) return;  // no place on any plotter
  state.pen.at = to;
  lift();
  carriage_due_ = to_physical(hard_clip_.clamp(to));
}

void Interpreter::come_to_rest() {
  if (!carriage_due_) return;
  const Point due = *carriage_due_;
  carriage_due_.reset();
  carriage_to(due, false);
}

void Interpreter::stroke_to(Point to) {
  if (!std::isfinite(to.x) || !std::isfinite(to.y)) return;
  visible_stroke(state.pen.at, to);
  state.pen.at = to;
}

void Interpreter::dot_here() {
  if (travel_clip == TravelClip::kAtTheTravel && meant_clip_.holds(state.pen.at)) {
    end_meant_stroke();
    ++(hard_clip_.holds(state.pen.at) ? off_travel.whole : off_travel.dropped);
  }
  if (!clip_.holds(state.pen.at)) return;
  start_page_if_due();
  const Point at = to_physical(state.pen.at);
  carriage_due_.reset();
  carriage_to(at, false);
  physical_pen(true);
  drawn_on_page_ = true;
}

// The part of the stroke inside the clip area, drawn with the pen down.
void Interpreter::visible_stroke(Point from, Point to) {
  if (travel_clip == TravelClip::kAtTheTravel) tally_off_travel(from, to);
  Point start = from, end = to;
  if (!clip_stroke(clip_, start, end)) {
    physical_pen(false);
    return;
  }
  start_page_if_due();
  carriage_due_.reset();
  const Point physical_start = to_physical(start);
  const auto sx = static_cast<std::uint16_t>(round_to_step(static_cast<float>(physical_start.x / kUnitsPerStep)));
  const auto sy = static_cast<std::uint16_t>(round_to_step(static_cast<float>(physical_start.y / kUnitsPerStep)));
  if (CarriagePlace{sx, sy} != motion_->carriage()) {
    physical_pen(false);
    carriage_to(physical_start, false);
  }
  // A stroke shorter than a step moves nothing: the driver's move of length
  // zero would cost a pen delay for no line.
  carriage_to(to_physical(end), true);
  drawn_on_page_ = true;
  // Cut off at the edge: the pen comes off the paper there.
  if (end.x != to.x || end.y != to.y) physical_pen(false);
}

}  // namespace xy::hpgl::hpgl
