// The stroke font renderer. A character is drawn in a cell whose origin,
// glyph point (0, 0), is where the driver stands when the character begins
// (unless a backspace came just before: then the previous cell is drawn
// over). Glyph points map to steps through `char_matrix`, whose factors act
// as unsigned 8-bit numbers, with 16-bit products and sums modulo 65536:
//
//   u = f11 * gx + f12 * gy        normal:  X = origin X + u,  Y = origin Y + v
//   v = f21 * gx + f22 * gy        turned:  X = origin X - v,  Y = origin Y + u
//
// The turned mapping (text_mode nonzero) runs text along +Y, glyph up along
// -X. Every glyph starts with a pen-up move to (0, 1) and every cell ends
// with a pen-up move to (6, 0), the next cell's origin. Each glyph byte is
// one drv_move_to: a pen change inside a glyph goes out with the first step
// byte of its move and costs no pen wait, except on a move of length zero
// (a dot), which rewrites the pen line and waits the pen delay.
//
// All the moves of a character follow from its cell's origin, taken when
// the character begins: character_moves works them out at once, and a
// caller may make them one by one (make_glyph_move) with a look at the
// operator's requests between them.

#include "driver/driver.h"
#include "driver/glyphs.h"

namespace xy::driver {
namespace {

constexpr std::uint8_t kBackspace = 8;
constexpr std::uint8_t kCarriageReturn = 13;
constexpr std::uint8_t kStartMove = 0x08;    // pen up to (0, 1), where every glyph begins
constexpr std::uint8_t kAdvanceMove = 0x06;  // pen up to (6, 0), the next cell's origin

std::uint16_t factor(std::uint16_t m) { return m & 0xFF; }

}  // namespace

void Driver::drv_draw_char(std::int16_t ch) {
  for (const GlyphMove& move : character_moves(ch)) make_glyph_move(move);
}

CharacterMoves Driver::character_moves(std::int16_t ch) {
  CharacterMoves moves;
  const auto add = [&moves](GlyphMove move) { moves.moves[moves.count++] = move; };
  auto code = static_cast<std::uint8_t>(ch & 0xFF);
  // Tested before bit 7 goes: 136 is a blank cell, not a backspace.
  if (code == kBackspace) {
    state_.overstrike = 1;
    return moves;
  }
  code &= 0x7F;
  start_cell();
  if (code == kCarriageReturn) {
    add(new_line());
    return moves;
  }
  if (code >= kFirstGlyphCode) {
    add(glyph_move(kStartMove));
    for (const std::uint8_t* glyph = find_glyph(code);; ++glyph) {
      add(glyph_move(*glyph));
      if (*glyph & kGlyphLast) break;
    }
  }
  add(glyph_move(kAdvanceMove));
  return moves;
}

void Driver::make_glyph_move(const GlyphMove& move) {
  // The new pen line goes out with the move's first step byte.
  state_.pen_bits = move.pen_bits;
  drv_move_to(move.x, move.y);
}

void Driver::drv_set_char_matrix(std::uint16_t m11, std::uint16_t m12, std::uint16_t m21,
                                 std::uint16_t m22) {
  state_.m11 = m11;
  state_.m12 = m12;
  state_.m21 = m21;
  state_.m22 = m22;
}

void Driver::start_cell() {
  if (!state_.overstrike) {
    state_.char_origin_x = state_.drv_x;
    state_.char_origin_y = state_.drv_y;
  }
  state_.overstrike = 0;
}

GlyphMove Driver::glyph_move(std::uint8_t glyph_byte) const {
  const auto pen_bits = static_cast<std::uint8_t>((glyph_byte & kGlyphPenDown) ? kPenBit : 0);
  const std::uint16_t gx = glyph_byte & 7;
  const std::uint16_t gy = (glyph_byte >> 3) & 7;
  const auto u = static_cast<std::uint16_t>(factor(state_.m11) * gx + factor(state_.m12) * gy);
  const auto v = static_cast<std::uint16_t>(factor(state_.m21) * gx + factor(state_.m22) * gy);
  if (settings_.text_mode != 0)
    return {static_cast<std::uint16_t>(state_.char_origin_x - v),
            static_cast<std::uint16_t>(state_.char_origin_y + u), pen_bits};
  return {static_cast<std::uint16_t>(state_.char_origin_x + u),
          static_cast<std::uint16_t>(state_.char_origin_y + v), pen_bits};
}

GlyphMove Driver::new_line() const {
  // One line pitch, 8 glyph units of height; the pen line stays as it is.
  const auto pitch = static_cast<std::uint16_t>(8 * factor(state_.m22));
  if (settings_.text_mode != 0)
    return {static_cast<std::uint16_t>(state_.char_origin_x + pitch), 0, state_.pen_bits};
  return {0, static_cast<std::uint16_t>(state_.char_origin_y - pitch), state_.pen_bits};
}

}  // namespace xy::driver
