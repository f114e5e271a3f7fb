// SI sets the stroke font's size; SP asks the operator to change the pen by
// hand and waits for a key. Both share the handler of the first letter S.
//
// SI turns HP-GL's character width and height (centimetres) into the
// factors m11 and m22 of char_matrix: 0.18 wide and 0.2 high is the start-up
// size of 3 steps per glyph unit. The expressions run at extended precision
// and are truncated from it.

#include <optional>

#include "hpgl/xy4140/interpreter.h"
#include "hpgl/numbers.h"

namespace xy::hpgl::xy4140 {
namespace {

// A factor the renderer can use: the truncated value, held to 0 .. 255 (a
// factor acts as an unsigned 8-bit number, so a larger one would wrap to a
// small size). NaN gives 0.
std::uint16_t char_factor(extended value) {
  if (!(value > 0.0L)) return 0;
  if (value >= 255.0L) return 255;
  return static_cast<std::uint16_t>(truncate_to_int64(value));
}

}  // namespace

void Interpreter::cmd_select() {
  const int count = parse_params();
  switch (state.cmd_buf[1]) {
    case 'I': {
      // SI; is HP-GL's default size; a width without a height is ignored.
      if (count == 0) {
        motion_->set_char_matrix(3, 0, 0, 3);
        break;
      }
      if (count < 2) break;
      const extended width = ext(state.params[0]) / ext(0.18) * ext(3.0f) + ext(0.5f);
      const extended height = ext(state.params[1]) / ext(0.2) * ext(3.0f) + ext(0.5f);
      motion_->set_char_matrix(char_factor(width), 0, 0, char_factor(height));
      break;
    }
    case 'P': {
      std::optional<int> pen;
      if (count != 0) pen = truncate_to_int16(ext(state.params[0]));
      // The operator changes the pen by hand while the program waits: the
      // pen is not moved, lifted or lowered.
      motion_->change_pen(pen);
      break;
    }
    default:
      report_unknown(state.cmd_buf.data());
      break;
  }
}

}  // namespace xy::hpgl::xy4140
