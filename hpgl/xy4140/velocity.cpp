// VS sets the stepping speed: each unit of velocity takes 150 timer periods
// off a step wait of 11150, for velocities above 0 and below 41. Every
// accepted value is slower than the start-up wait of 4000 periods.

#include "hpgl/xy4140/interpreter.h"
#include "hpgl/numbers.h"

namespace xy::hpgl::xy4140 {
void Interpreter::cmd_velocity() {
  const int count = parse_params();
  if (state.cmd_buf[1] != 'S') {
    report_unknown(state.cmd_buf.data());
    return;
  }
  set_velocity(count != 0, state.params[0]);
}

void Interpreter::set_velocity(bool given, double v) {
  if (!given) {
    // HP-GL's "VS;" (default velocity): the wait the initialization sets.
    driver_.set_step_delay(driver::kStartUpStepDelay);
    return;
  }
  if (v > 0.0 && v < 41.0)
    driver_.set_step_delay(
        static_cast<std::uint16_t>(truncate_to_int16(ext(11150.0f) - ext(150.0f) * ext(v))));
}

}  // namespace xy::hpgl::xy4140
