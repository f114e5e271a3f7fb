// Pens, speed and pages. SP asks the operator for another pen, as the
// xy4140 dialect does, but only when the pen changes: a drawing starts
// with pen 1 in, so its SP1 asks nothing; SP0 (or SP;) asks for the pen to
// be taken out, and what follows is drawn with none (the preview shows it
// faint). VS follows the xy4140 dialect's speed rule. PG ends a page: the
// next stroke (not a pen-up move, not a PG) first asks for new paper on
// rows 23 and 24 and starts the next page of the preview; a PG with
// nothing drawn after it makes no page.

#include <cmath>
#include <optional>
#include <string>

#include "hpgl/hpgl/interpreter.h"
#include "hpgl/numbers.h"
#include "hpgl/run_report.h"

namespace xy::hpgl::hpgl {
namespace {

constexpr const char* kBlankPromptRow = "                                        ";  // 40 spaces

}  // namespace

void Interpreter::cmd_sp() {
  double number = 0;
  const bool given = reader_.next_number(number);
  const int pen = given ? clamped_integer(number) : 0;
  if (pen == state.pen.pen) return;
  lift();
  come_to_rest();  // the pen is changed where the drawing parked it
  state.pen.pen = pen;
  interpreter_.pen_change_prompt(pen > 0 ? std::optional<int>(pen) : std::nullopt);
}

void Interpreter::cmd_vs() {
  double velocity = 0;
  const bool given = reader_.next_number(velocity);
  interpreter_.set_velocity(given, velocity);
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
  ask("Je nutne vlozit novy papir.");
  ++pages;
  if (page_started) page_started(pages);
  // The new page's preview starts with the pen that is in.
  driver_.pen_inserted(state.pen.pen > 0 ? std::optional<int>(state.pen.pen) : std::nullopt);
}

void Interpreter::ask(const char* first_row) {
  screen_.put_text_at(10, 23, kBlankPromptRow);
  screen_.put_text_at(10, 23, first_row);
  screen_.put_text_at(10, 24, "Po vymene stiskni libovolnou klavesu.");
  keys_.read_key();  // whatever key it is, Z included, it only ends the wait
  screen_.put_text_at(10, 23, kBlankPromptRow);
  screen_.put_text_at(10, 24, kBlankPromptRow);
}

}  // namespace xy::hpgl::hpgl
