// Pens, speed and pages. SP asks the operator for another pen, as the
// xy4140 dialect does, but only when the pen changes: a drawing starts
// with pen 1 in, so its SP1 asks nothing; SP0 (or SP;) asks for the pen to
// be taken out, and what follows is drawn with none (the preview shows it
// faint). The pen taken out is asked for when something more is drawn (or
// another pen or page is asked for): a drawing that ends with SP0, as
// Inkscape's do, ends with the pen lifted and no prompt, the pen put away.
// VS follows the xy4140 dialect's speed rule. PG ends a page: the
// next stroke (not a pen-up move, not a PG) first asks for new paper on
// rows 23 and 24 and starts the next page of the preview; a PG with
// nothing drawn after it makes no page.

#include <cmath>
#include <optional>
#include <string>

#include "hpgl/hpgl/interpreter.h"
#include "hpgl/numbers.h"
#include "hpgl/run_report.h"
#include "hpgl/velocity.h"

namespace xy::hpgl::hpgl {

void Interpreter::cmd_sp() {
  double number = 0;
  const bool given = reader_.next_number(number);
  const int pen = given ? clamped_integer(number) : 0;
  if (pen == state.pen.pen) return;
  lift();
  come_to_rest();  // the pen is changed where the drawing parked it
  state.pen.pen = pen;
  if (pen <= 0) {
    pen_out_owed_ = true;
    return;
  }
  settle_pen_out();
  ++pen_changes_;
  motion_->change_pen(pen);
}

void Interpreter::settle_pen_out() {
  if (!pen_out_owed_) return;
  pen_out_owed_ = false;
  ++pen_changes_;
  motion_->change_pen(std::nullopt);
}

void Interpreter::cmd_vs() {
  double velocity = 0;
  const bool given = reader_.next_number(velocity);
  if (const auto step_delay = velocity_step_delay(given, velocity)) motion_->set_step_delay(*step_delay);
}

void Interpreter::cmd_pg() {
  if (drawn_on_page_) page_due_ = true;
}

void Interpreter::start_page_if_due() {
  if (!page_due_) return;
  if (pages >= kMostPages)
    throw RunFailure{"the drawing has more than " + std::to_string(kMostPages) +
                     " pages: it stopped before page " + std::to_string(pages + 1)};
  page_due_ = false;
  drawn_on_page_ = false;
  lift();
  come_to_rest();
  settle_pen_out();
  ++pages;
  motion_->new_page(pages, state.pen.pen > 0 ? std::optional<int>(state.pen.pen) : std::nullopt);
}

}  // namespace xy::hpgl::hpgl
