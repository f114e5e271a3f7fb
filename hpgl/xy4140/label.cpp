// LB: the label text, from behind the mnemonic up to label_term, drawn with
// the stroke font from where the driver stands, at the label speed. The
// characters move the driver only: plot_x, plot_y and the position shown on
// screen stay as they were.

#include "hpgl/xy4140/interpreter.h"

namespace xy::hpgl::xy4140 {
namespace {

constexpr std::uint16_t kLabelStepDelay = 8000;  // timer periods per step while a label is drawn

}  // namespace

void Interpreter::cmd_label() {
  if (state.cmd_buf[1] != 'B') {
    report_unknown(state.cmd_buf.data());
    return;
  }
  const HeldStepDelay label_speed(*motion_, kLabelStepDelay);
  // The reader ends every label with label_term; a text that lost it (its
  // "B" read apart from its "L") ends at its NUL instead of running on into
  // what earlier commands left behind it.
  for (std::size_t i = 2; i < state.cmd_buf.size(); ++i) {
    const char ch = state.cmd_buf[i];
    if (ch == '\0') break;
    draw_label_char(ch);
    if (ch == state.label_term) break;
  }
}

void Interpreter::draw_label_char(char ch) {
  if (ch == state.label_term) return;
  // Widened with its sign, as a 16-bit character; the driver uses the low byte.
  motion_->draw_character(static_cast<std::int16_t>(static_cast<signed char>(ch)));
}

}  // namespace xy::hpgl::xy4140
