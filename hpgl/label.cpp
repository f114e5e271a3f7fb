#include "hpgl/interpreter.h"

// LB is not drawn yet: it is reported like any unknown command.

namespace xy::hpgl {

void Interpreter::cmd_label() { report_unknown(state.cmd_buf.data()); }

void Interpreter::draw_label_char(char ch) {
  if (ch == state.label_term) return;
  driver_.drv_draw_char(static_cast<std::int16_t>(static_cast<signed char>(ch)));
}

}  // namespace xy::hpgl
