// VS sets the stepping speed by the rule of hpgl/velocity.h.

#include "hpgl/velocity.h"
#include "hpgl/xy4140/interpreter.h"

namespace xy::hpgl::xy4140 {

void Interpreter::cmd_velocity() {
  const int count = parse_params();
  if (state.cmd_buf[1] != 'S') {
    report_unknown(state.cmd_buf.data());
    return;
  }
  if (const auto step_delay = velocity_step_delay(count != 0, state.params[0]))
    motion_->set_step_delay(*step_delay);
}

}  // namespace xy::hpgl::xy4140
