/*
 * Routes the text in cmd_buf by its first letter.
 */
#include "hpgl/xy4140/interpreter.h"

namespace xy::hpgl::xy4140 {

void Interpreter::dispatch_command() {
  // Comes before the switch because a cut text keeps its first letter and would run with numbers
  // missing.
  if (state.cmd_too_long) {
    report_unknown(state.cmd_buf.data());
    return;
  }
  switch (state.cmd_buf[0]) {
    case ';': break;
    case 'A': cmd_arc(); break;
    case 'C': cmd_circle(); break;
    case 'L': cmd_label(); break;
    case 'P': cmd_plot(); break;
    case 'S': cmd_select(); break;
    case 'V': cmd_velocity(); break;
    default: report_unknown(state.cmd_buf.data()); break;
  }
}

}  // namespace xy::hpgl::xy4140
