#include "hpgl/interpreter.h"

// VS is not acted on yet: it is reported like any unknown command.

namespace xy::hpgl {

void Interpreter::cmd_velocity() { report_unknown(state.cmd_buf.data()); }

}  // namespace xy::hpgl
