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
// Positions reach the interpreter's plot_to as float steps in the
// plotter's own frame; a move to where the driver already stands is not
// made (the driver would spend a pen delay on it).

#include <cmath>

#include "hpgl/hpgl/interpreter.h"
#include "hpgl/numbers.h"

namespace xy::hpgl::hpgl {

void Interpreter::physical_pen(bool down) {
  if (pen_lowered_ == down) return;
  pen_lowered_ = down;
  interpreter_.set_pen(down ? 4 : 0);
}

void Interpreter::carriage_to(Point physical, bool pen_down) {
  physical_pen(pen_down);
  const auto x = static_cast<float>(physical.x / kUnitsPerStep);
  const auto y = static_cast<float>(physical.y / kUnitsPerStep);
  if (static_cast<std::uint16_t>(round_to_step(x)) == driver_.state.drv_x &&
      static_cast<std::uint16_t>(round_to_step(y)) == driver_.state.drv_y)
    return;
  interpreter_.plot_to(x, y);
}

void Interpreter::lift() { physical_pen(false); }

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
  Point start = from, end = to;
  if (!clip_stroke(clip_, start, end)) {
    lift();
    return;
  }
  start_page_if_due();
  carriage_due_.reset();
  const Point physical_start = to_physical(start);
  const auto sx = static_cast<std::uint16_t>(round_to_step(static_cast<float>(physical_start.x / kUnitsPerStep)));
  const auto sy = static_cast<std::uint16_t>(round_to_step(static_cast<float>(physical_start.y / kUnitsPerStep)));
  if (sx != driver_.state.drv_x || sy != driver_.state.drv_y) {
    lift();
    carriage_to(physical_start, false);
  }
  // A stroke shorter than a step moves nothing: the driver's move of length
  // zero would cost a pen delay for no line.
  carriage_to(to_physical(end), true);
  drawn_on_page_ = true;
  // Cut off at the edge: the pen comes off the paper there.
  if (end.x != to.x || end.y != to.y) lift();
}

}  // namespace xy::hpgl::hpgl
