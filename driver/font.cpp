#include "driver/driver.h"

// The stroke font renderer. Until the glyph table is in, no character is
// drawn: nothing in the program reaches it yet.

namespace xy::driver {

void Driver::drv_draw_char(std::int16_t ch) { (void)ch; }

void Driver::drv_set_char_matrix(std::uint16_t m11, std::uint16_t m12, std::uint16_t m21,
                                 std::uint16_t m22) {
  state.m11 = m11;
  state.m12 = m12;
  state.m21 = m21;
  state.m22 = m22;
}

void Driver::start_cell() {}
void Driver::glyph_move(std::uint8_t glyph_byte) { (void)glyph_byte; }
void Driver::new_line() {}

}  // namespace xy::driver
