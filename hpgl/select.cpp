#include "hpgl/interpreter.h"

// SI and SP are not acted on yet: they are reported like any unknown command.

namespace xy::hpgl {

void Interpreter::cmd_select() { report_unknown(state.cmd_buf.data()); }

}  // namespace xy::hpgl
