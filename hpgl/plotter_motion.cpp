#include "hpgl/plotter_motion.h"

#include "hpgl/numbers.h"

namespace xy::hpgl {

void PlotterMotion::plot_to(float x, float y) { plot_to_steps(round_to_step(x), round_to_step(y)); }

// The screen shows the target before the move begins, a pause before it
// included.
void PlotterMotion::plot_to_steps(std::int16_t x, std::int16_t y) {
  if (defer_position)
    deferred_position_.emplace(x, y);
  else
    screen_.show_position(x, y);
  checkpoint_.before_move();
  driver_.drv_move_to(static_cast<std::uint16_t>(x), static_cast<std::uint16_t>(y));
  checkpoint_.after_operation();
}

void PlotterMotion::show_deferred_position() {
  if (deferred_position_) screen_.show_position(deferred_position_->first, deferred_position_->second);
  deferred_position_.reset();
}

void PlotterMotion::set_pen(std::uint8_t code) {
  driver_.drv_pen(code);
  checkpoint_.pen_line_set();
  checkpoint_.after_operation();
}

void PlotterMotion::change_pen(std::optional<int> pen) {
  rows_.show_pen_prompt(pen);
  keys_.read_key();  // whatever key it is, Z included, it only ends the wait
  driver_.pen_inserted(pen);
  rows_.clear_prompt();
}

void PlotterMotion::new_page(int page, std::optional<int> pen) {
  rows_.show_paper_prompt();
  keys_.read_key();  // whatever key it is, Z included, it only ends the wait
  rows_.clear_prompt();
  if (page_started) page_started(page);
  // The new page's preview starts with the pen that is in.
  driver_.pen_inserted(pen);
}

// The glyph's moves one by one, each with its pen line set before the
// checkpoint, as the driver's own drv_draw_char would set it.
void PlotterMotion::draw_character(std::int16_t ch) {
  for (const driver::GlyphMove& move : driver_.character_moves(ch)) {
    driver_.set_pen_line(move.pen_bits);
    checkpoint_.before_move();
    driver_.drv_move_to(move.x, move.y);
    checkpoint_.after_operation();
  }
}

void PlotterMotion::set_char_matrix(std::uint16_t m11, std::uint16_t m12, std::uint16_t m21,
                                    std::uint16_t m22) {
  driver_.drv_set_char_matrix(m11, m12, m21, m22);
}

}  // namespace xy::hpgl
