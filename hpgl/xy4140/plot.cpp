// The line commands PA PR PU PD, and set_pen, which records the pen state
// and sets the pen line.

#include "hpgl/xy4140/interpreter.h"
#include "hpgl/numbers.h"

namespace xy::hpgl::xy4140 {

void Interpreter::set_pen(std::uint8_t code) {
  state.pen_state = code == 0 ? 'U' : 'D';
  motion_->set_pen(code);
}

namespace {

// The step a whole number of units below 2^24 in magnitude lies at:
// round_to_step of its quarter, which is exact as a float, without the
// floating-point unit. >> of a negative number rounds down.
std::int16_t step_of_whole_units(double units) {
  const auto whole = static_cast<std::int32_t>(units);
  return static_cast<std::int16_t>(static_cast<std::uint16_t>((whole + 2) >> 2));
}

}  // namespace

void Interpreter::cmd_plot() {
  bool known = true;
  switch (state.cmd_buf[1]) {
    case 'A': state.plot_mode = 'A'; break;
    case 'R': state.plot_mode = 'R'; break;
    case 'U': set_pen(0); break;
    case 'D': set_pen(4); break;
    default:
      report_unknown(state.cmd_buf.data());
      known = false;
      break;
  }
  const int count = parse_params();
  if (!known) return;
  const bool whole = params_whole_ && state.plot_mode == 'A';
  auto& p = state.params;
  // Only whole pairs move: an unpaired last number is left as parsed.
  for (int i = 0; i + 1 < count; i += 2) {
    const auto ix = static_cast<std::size_t>(i);
    const double units_x = p[ix], units_y = p[ix + 1];
    p[ix] = p[ix] / 4.0;
    p[ix + 1] = p[ix + 1] / 4.0;
    if (state.plot_mode == 'R') {
      state.plot_x = static_cast<float>(ext(state.plot_x) + ext(p[ix]));
      state.plot_y = static_cast<float>(ext(state.plot_y) + ext(p[ix + 1]));
    } else {
      state.plot_x = static_cast<float>(p[ix]);
      state.plot_y = static_cast<float>(p[ix + 1]);
      if (whole) {
        motion_->plot_to_steps(step_of_whole_units(units_x), step_of_whole_units(units_y));
        continue;
      }
    }
    motion_->plot_to(state.plot_x, state.plot_y);
  }
}

}  // namespace xy::hpgl::xy4140
