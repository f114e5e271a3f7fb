#pragma once
// The stroke font's glyph table: constant data, one glyph per character code
// 16 to 127, each a short list of pen moves on an 8 x 8 grid.
//
// A glyph byte is one move: bits 0-2 the x and bits 3-5 the y of the grid
// point to move to, bit 6 set to move with the pen down, bit 7 set on the
// glyph's last byte (whose move is still made). The font keeps to x 0 to 4
// with the baseline at y = 1, descenders at y = 0 and the top at y = 7; the
// cell is 6 units wide and 8 high. Every glyph starts from the point (0, 1),
// where the renderer puts the pen first.

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

namespace xy::driver {

inline constexpr std::uint8_t kGlyphPenDown = 0x40;
inline constexpr std::uint8_t kGlyphLast = 0x80;

inline constexpr int kFirstGlyphCode = 16;
inline constexpr int kLastGlyphCode = 127;
// The most bytes a glyph holds (the table is checked against it).
inline constexpr std::size_t kMostGlyphBytes = 24;

// The glyphs of codes 16 to 127, stored back to back in code order.
extern const std::span<const std::uint8_t> glyph_data;

// One entry per group of eight codes (code >> 3): the offset in glyph_data of
// the glyph of code 8k. Entries 0 and 1 (codes 0 to 15) are never consulted.
extern const std::array<std::uint16_t, 16> glyph_index;

// The first byte of the glyph of `code` (16 to 127): the group's entry, then
// (code AND 7) whole glyphs skipped, each up to its byte with bit 7 set.
const std::uint8_t* find_glyph(std::uint8_t code);

// The grid columns the strokes of a glyph cover, from `left` to `right`;
// `inked` is false for a glyph that draws nothing (the space).
struct GlyphSpan {
  int left = 0, right = 0;
  bool inked = false;
};

// The span of the glyph of `code` (16 to 127), from its strokes: every
// pen-down move from where the pen stands, (0, 1) at the start.
GlyphSpan glyph_span(std::uint8_t code);

}  // namespace xy::driver
