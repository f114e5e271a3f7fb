#include "hpgl/interpreter.h"

// AA and CI are not drawn yet: they are reported like any unknown command.

namespace xy::hpgl {

void Interpreter::cmd_arc() { report_unknown(state.cmd_buf.data()); }
void Interpreter::cmd_circle() { report_unknown(state.cmd_buf.data()); }

}  // namespace xy::hpgl
