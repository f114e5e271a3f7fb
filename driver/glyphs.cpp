// The glyph table of the stroke font. Each row is one glyph, written as the
// moves it makes: up(x, y) travels to a grid point with the pen raised,
// down(x, y) draws to it, last() marks the glyph's final move. Every glyph
// begins at (0, 1), so a first down() draws from there. The symbols 16 to 31,
// the space and 127 end with the separate move kClose (pen up to (0, 0));
// every other glyph ends on its last stroke.
//
// Round shapes are octagons with corners cut by one unit, as the zero shows.
// Letters with descenders keep their bowl one unit up (y 2 to 5) and reach
// y = 0 with their tail. A dot is a pen-down move of length zero.

#include "driver/glyphs.h"

#include <algorithm>
#include <cstddef>

namespace xy::driver {
namespace {

// Packs a grid point into the low six bits, x in bits 0 to 2 and y in bits 3 to 5: point(4, 7) is
// 4 | 56 = 60. Nothing is masked, so both coordinates must stay within 0 to 7; an x of 8 would
// turn into a y of 1. Driver::glyph_move and glyph_span unpack x from the same bits.
constexpr std::uint8_t point(int x, int y) { return static_cast<std::uint8_t>(x | y << 3); }
// A raised pen is the absence of kGlyphPenDown, so the byte is the bare point; up(0, 1) is 8, the
// same byte as kStartMove in font.cpp.
constexpr std::uint8_t up(int x, int y) { return point(x, y); }
// The stroke starts wherever the move before it ended, so changing one point of a row alters the
// strokes on both sides of it. Two equal points in a row give a dot, as in up(2,1),
// last(down(2,1)) of the full stop.
constexpr std::uint8_t down(int x, int y) { return static_cast<std::uint8_t>(kGlyphPenDown | point(x, y)); }
// The mark is added to a complete move, so a reader has to carry out the move first and test the
// mark afterwards. A row needs exactly one, on its final move: without it a reader runs on into
// the next glyph, and with a second one every later code shifts by a glyph.
constexpr std::uint8_t last(std::uint8_t move) { return static_cast<std::uint8_t>(kGlyphLast | move); }
// With neither a pen flag nor a point in it, the byte still counts as a move and is carried out
// like the others. The space consists of this byte alone, so that drawing a space makes three
// pen-up moves: to (0, 1), to (0, 0) and to the next cell.
constexpr std::uint8_t kClose = kGlyphLast;  // the last move: pen up to (0, 0)

// clang-format off
constexpr std::uint8_t kGlyphBytes[] = {
  /*  16 square     */ up(0,2), down(4,2), down(4,6), down(0,6), down(0,2), kClose,
  /*  17 circle     */ up(1,2), down(3,2), down(4,3), down(4,5), down(3,6), down(1,6), down(0,5), down(0,3), down(1,2), kClose,
  /*  18 triangle   */ up(0,2), down(4,2), down(2,6), down(0,2), kClose,
  /*  19 diamond    */ up(2,2), down(4,4), down(2,6), down(0,4), down(2,2), kClose,
  /*  20 cross      */ up(0,2), down(4,6), up(0,6), down(4,2), kClose,
  /*  21 triangle v */ up(0,6), down(4,6), down(2,2), down(0,6), kClose,
  /*  22 star       */ up(2,2), down(2,6), up(0,4), down(4,4), up(0,2), down(4,6), up(0,6), down(4,2), kClose,
  /*  23 arrow down */ up(2,7), down(2,1), down(0,4), up(4,4), down(2,1), kClose,
  /*  24 arrow up   */ up(2,1), down(2,7), down(0,4), up(4,4), down(2,7), kClose,
  /*  25 arrow right*/ up(0,4), down(4,4), down(1,6), up(1,2), down(4,4), kClose,
  /*  26 arrow left */ up(4,4), down(0,4), down(3,6), up(3,2), down(0,4), kClose,
  /*  27 degree     */ up(1,7), down(2,6), down(1,5), down(0,6), down(1,7), kClose,
  /*  28 plus-minus */ down(4,1), up(0,5), down(4,5), up(2,7), down(2,3), kClose,
  /*  29 not equal  */ up(0,5), down(4,5), up(4,3), down(0,3), up(1,1), down(3,7), kClose,
  /*  30 less-equal */ down(4,1), up(4,7), down(0,5), down(4,3), kClose,
  /*  31 more-equal */ down(4,1), up(0,7), down(4,5), down(0,3), kClose,
  /*  32 space      */ kClose,
  /*  33 !          */ up(2,7), down(2,3), up(2,1), last(down(2,1)),
  /*  34 "          */ up(1,7), down(1,5), up(3,7), last(down(3,5)),
  /*  35 #          */ up(1,2), down(1,6), up(3,6), down(3,2), up(4,3), down(0,3), up(0,5), last(down(4,5)),
  /*  36 $          */ up(4,6), down(1,6), down(0,5), down(1,4), down(3,4), down(4,3), down(3,2), down(0,2), up(2,7), last(down(2,1)),
  /*  37 %          */ down(4,7), up(1,7), down(2,6), down(1,5), down(0,6), down(1,7), up(3,3), down(4,2), down(3,1), down(2,2), last(down(3,3)),
  /*  38 &          */ up(4,1), down(1,5), down(1,6), down(2,7), down(3,6), down(0,3), down(0,2), down(1,1), down(2,1), last(down(4,3)),
  /*  39 '          */ up(2,7), last(down(2,5)),
  /*  40 (          */ up(3,7), down(1,5), down(1,3), last(down(3,1)),
  /*  41 )          */ up(1,7), down(3,5), down(3,3), last(down(1,1)),
  /*  42 *          */ up(2,6), down(2,2), up(0,5), down(4,3), up(0,3), last(down(4,5)),
  /*  43 +          */ up(2,6), down(2,2), up(0,4), last(down(4,4)),
  /*  44 ,          */ up(2,2), down(2,1), last(down(1,0)),
  /*  45 -          */ up(0,4), last(down(4,4)),
  /*  46 .          */ up(2,1), last(down(2,1)),
  /*  47 /          */ last(down(4,7)),
  /*  48 0          */ down(4,7), up(4,6), down(4,2), down(3,1), down(1,1), down(0,2), down(0,6), down(1,7), down(3,7), last(down(4,6)),
  /*  49 1          */ up(1,6), down(2,7), down(2,1), up(1,1), last(down(3,1)),
  /*  50 2          */ up(0,6), down(1,7), down(3,7), down(4,6), down(4,5), down(0,1), last(down(4,1)),
  /*  51 3          */ up(0,6), down(1,7), down(3,7), down(4,6), down(4,5), down(3,4), down(4,3), down(4,2), down(3,1), down(1,1), down(0,2), up(1,4), last(down(3,4)),
  /*  52 4          */ up(3,1), down(3,7), down(0,3), last(down(4,3)),
  /*  53 5          */ up(4,7), down(0,7), down(0,4), down(3,4), down(4,3), down(4,2), down(3,1), down(1,1), last(down(0,2)),
  /*  54 6          */ up(4,6), down(3,7), down(1,7), down(0,6), down(0,2), down(1,1), down(3,1), down(4,2), down(4,3), down(3,4), last(down(0,4)),
  /*  55 7          */ up(0,7), down(4,7), last(down(1,1)),
  /*  56 8          */ up(1,4), down(0,5), down(0,6), down(1,7), down(3,7), down(4,6), down(4,5), down(3,4), down(1,4), down(0,3), down(0,2), down(1,1), down(3,1), down(4,2), down(4,3), last(down(3,4)),
  /*  57 9          */ up(0,2), down(1,1), down(3,1), down(4,2), down(4,6), down(3,7), down(1,7), down(0,6), down(0,5), down(1,4), last(down(4,4)),
  /*  58 :          */ up(2,4), down(2,4), up(2,1), last(down(2,1)),
  /*  59 ;          */ up(2,4), down(2,4), up(2,2), down(2,1), last(down(1,0)),
  /*  60 <          */ up(4,6), down(0,4), last(down(4,2)),
  /*  61 =          */ up(0,5), down(4,5), up(4,3), last(down(0,3)),
  /*  62 >          */ up(0,6), down(4,4), last(down(0,2)),
  /*  63 ?          */ up(0,6), down(1,7), down(3,7), down(4,6), down(4,5), down(2,3), up(2,1), last(down(2,1)),
  /*  64 @          */ up(4,5), down(2,5), down(2,3), down(4,3), down(4,6), down(3,7), down(1,7), down(0,6), down(0,2), down(1,1), last(down(4,1)),
  /*  65 A          */ down(2,7), down(4,1), up(1,4), last(down(3,4)),
  /*  66 B          */ down(0,7), down(3,7), down(4,6), down(4,5), down(3,4), down(4,3), down(4,2), down(3,1), down(0,1), up(0,4), last(down(3,4)),
  /*  67 C          */ up(4,6), down(3,7), down(1,7), down(0,6), down(0,2), down(1,1), down(3,1), last(down(4,2)),
  /*  68 D          */ down(0,7), down(3,7), down(4,6), down(4,2), down(3,1), last(down(0,1)),
  /*  69 E          */ up(4,7), down(0,7), down(0,1), down(4,1), up(0,4), last(down(3,4)),
  /*  70 F          */ down(0,7), down(4,7), up(0,4), last(down(3,4)),
  /*  71 G          */ up(4,6), down(3,7), down(1,7), down(0,6), down(0,2), down(1,1), down(3,1), down(4,2), down(4,4), last(down(2,4)),
  /*  72 H          */ down(0,7), up(4,7), down(4,1), up(0,4), last(down(4,4)),
  /*  73 I          */ up(1,7), down(3,7), up(2,7), down(2,1), up(1,1), last(down(3,1)),
  /*  74 J          */ up(4,7), down(4,2), down(3,1), down(1,1), last(down(0,2)),
  /*  75 K          */ down(0,7), up(4,7), down(0,3), up(1,4), last(down(4,1)),
  /*  76 L          */ up(0,7), down(0,1), last(down(4,1)),
  /*  77 M          */ down(0,7), down(2,4), down(4,7), last(down(4,1)),
  /*  78 N          */ down(0,7), down(4,1), last(down(4,7)),
  /*  79 O          */ up(1,1), down(3,1), down(4,2), down(4,6), down(3,7), down(1,7), down(0,6), down(0,2), last(down(1,1)),
  /*  80 P          */ down(0,7), down(3,7), down(4,6), down(4,5), down(3,4), last(down(0,4)),
  /*  81 Q          */ up(1,1), down(3,1), down(4,2), down(4,6), down(3,7), down(1,7), down(0,6), down(0,2), down(1,1), up(2,3), last(down(4,1)),
  /*  82 R          */ down(0,7), down(3,7), down(4,6), down(4,5), down(3,4), down(0,4), up(2,4), last(down(4,1)),
  /*  83 S          */ up(4,6), down(3,7), down(1,7), down(0,6), down(0,5), down(1,4), down(3,4), down(4,3), down(4,2), down(3,1), down(1,1), last(down(0,2)),
  /*  84 T          */ up(0,7), down(4,7), up(2,7), last(down(2,1)),
  /*  85 U          */ up(0,7), down(0,2), down(1,1), down(3,1), down(4,2), last(down(4,7)),
  /*  86 V          */ up(0,7), down(2,1), last(down(4,7)),
  /*  87 W          */ up(0,7), down(1,1), down(2,4), down(3,1), last(down(4,7)),
  /*  88 X          */ down(4,7), up(0,7), last(down(4,1)),
  /*  89 Y          */ up(0,7), down(2,4), down(4,7), up(2,4), last(down(2,1)),
  /*  90 Z          */ up(0,7), down(4,7), down(0,1), last(down(4,1)),
  /*  91 [          */ up(3,7), down(1,7), down(1,1), last(down(3,1)),
  /*  92 \          */ up(0,7), last(down(4,1)),
  /*  93 ]          */ up(1,7), down(3,7), down(3,1), last(down(1,1)),
  /*  94 ^          */ up(0,5), down(2,7), last(down(4,5)),
  /*  95 _          */ up(0,0), last(down(4,0)),
  /*  96 `          */ up(1,7), last(down(2,5)),
  /*  97 a          */ up(4,1), down(4,5), down(1,5), down(0,4), down(0,2), down(1,1), last(down(4,1)),
  /*  98 b          */ up(0,7), down(0,1), down(3,1), down(4,2), down(4,4), down(3,5), last(down(0,5)),
  /*  99 c          */ up(4,5), down(1,5), down(0,4), down(0,2), down(1,1), last(down(4,1)),
  /* 100 d          */ up(4,7), down(4,1), down(1,1), down(0,2), down(0,4), down(1,5), last(down(4,5)),
  /* 101 e          */ up(0,3), down(4,3), down(4,4), down(3,5), down(1,5), down(0,4), down(0,2), down(1,1), last(down(4,1)),
  /* 102 f          */ up(1,1), down(1,6), down(2,7), down(3,7), down(4,6), up(0,5), last(down(3,5)),
  /* 103 g          */ up(0,0), down(3,0), down(4,1), down(4,5), down(1,5), down(0,4), down(0,3), down(1,2), last(down(4,2)),
  /* 104 h          */ down(0,7), up(0,4), down(1,5), down(3,5), down(4,4), last(down(4,1)),
  /* 105 i          */ up(1,5), down(2,5), down(2,1), up(2,7), last(down(2,7)),
  /* 106 j          */ up(2,5), down(3,5), down(3,1), down(2,0), down(0,0), up(3,7), last(down(3,7)),
  /* 107 k          */ down(0,7), up(3,5), down(0,2), up(1,3), last(down(3,1)),
  /* 108 l          */ up(1,7), down(2,7), down(2,2), last(down(3,1)),
  /* 109 m          */ down(0,5), up(0,4), down(1,5), down(2,4), down(2,1), up(2,4), down(3,5), down(4,4), last(down(4,1)),
  /* 110 n          */ down(0,5), up(0,4), down(1,5), down(3,5), down(4,4), last(down(4,1)),
  /* 111 o          */ up(1,1), down(3,1), down(4,2), down(4,4), down(3,5), down(1,5), down(0,4), down(0,2), last(down(1,1)),
  /* 112 p          */ up(0,0), down(0,5), down(3,5), down(4,4), down(4,3), down(3,2), last(down(0,2)),
  /* 113 q          */ up(4,0), down(4,5), down(1,5), down(0,4), down(0,3), down(1,2), last(down(4,2)),
  /* 114 r          */ down(0,5), up(0,4), down(1,5), down(3,5), last(down(4,4)),
  /* 115 s          */ down(3,1), down(4,2), down(3,3), down(1,3), down(0,4), down(1,5), last(down(4,5)),
  /* 116 t          */ up(0,5), down(3,5), up(1,7), down(1,2), down(2,1), last(down(3,1)),
  /* 117 u          */ up(0,5), down(0,2), down(1,1), down(3,1), down(4,2), up(4,5), last(down(4,1)),
  /* 118 v          */ up(0,5), down(2,1), last(down(4,5)),
  /* 119 w          */ up(0,5), down(1,1), down(2,3), down(3,1), last(down(4,5)),
  /* 120 x          */ down(4,5), up(0,5), last(down(4,1)),
  /* 121 y          */ up(0,5), down(0,3), down(1,2), down(4,2), up(4,5), down(4,1), down(3,0), last(down(0,0)),
  /* 122 z          */ up(0,5), down(4,5), down(0,1), last(down(4,1)),
  /* 123 {          */ up(3,7), down(2,6), down(2,5), down(1,4), down(2,3), down(2,2), last(down(3,1)),
  /* 124 |          */ up(2,0), last(down(2,7)),
  /* 125 }          */ up(1,7), down(2,6), down(2,5), down(3,4), down(2,3), down(2,2), last(down(1,1)),
  /* 126 ~          */ up(0,4), down(1,5), down(3,3), last(down(4,4)),
  /* 127 box        */ up(1,7), down(3,7), down(3,5), down(1,5), down(1,7), kClose,
};
// clang-format on

constexpr std::size_t kGlyphCount = kLastGlyphCode - kFirstGlyphCode + 1;

// The table holds no lengths or codes, so the number of glyphs is the number of end marks.
constexpr std::size_t count_glyphs() {
  std::size_t count = 0;
  for (const std::uint8_t byte : kGlyphBytes)
    if (byte & kGlyphLast) ++count;
  return count;
}
// A glyph's code is given only by its place in the table, so one lost or extra mark would give all
// later codes the wrong shape. The check compares numbers alone: rows must also stay in the order
// of their codes, and two swapped rows would pass.
static_assert(count_glyphs() == kGlyphCount, "one glyph for every code 16 to 127");
// Moves after the last mark would not change the count above, yet they would belong to no glyph.
// The readers have no other bound than the mark: a table ending without one would let a walk leave
// the array.
static_assert(kGlyphBytes[sizeof kGlyphBytes - 1] & kGlyphLast, "the table ends with a glyph's last byte");

// Measures each glyph in bytes, its marked byte included, and keeps the greatest length. The space
// measures 1 and the digit 8 measures 16. Bytes after the last mark would not be measured, which
// is why the table has to end with one.
constexpr std::size_t longest_glyph() {
  std::size_t longest = 0, length = 0;
  for (const std::uint8_t byte : kGlyphBytes) {
    ++length;
    if (!(byte & kGlyphLast)) continue;
    longest = length > longest ? length : longest;
    // The next byte begins a new glyph, so its length is counted from 0 again.
    length = 0;
  }
  return longest;
}
// Driver::character_moves appends to an array of kMostGlyphBytes + 2 places without testing for
// room. This check is what keeps a longer new glyph from being written past its end: the build
// stops until kMostGlyphBytes is raised.
static_assert(longest_glyph() <= kMostGlyphBytes, "every glyph fits the moves of a character");

// Notes where every eighth glyph starts, under its code divided by 8. Glyph 16 starts at offset 0,
// so index[2] is 0; glyphs 16 to 23 take 6, 10, 5, 6, 5, 5, 9 and 6 bytes, so index[3], for code
// 24, is 52. Entries 0 and 1 belong to codes without a glyph and stay 0.
constexpr std::array<std::uint16_t, 16> build_index() {
  std::array<std::uint16_t, 16> index{};
  std::size_t offset = 0;
  for (int code = kFirstGlyphCode; code <= kLastGlyphCode; ++code) {
    // At this point offset stands on the first byte of this code's glyph, so the entry has to be
    // stored before the walk below moves on.
    if ((code & 7) == 0) index[static_cast<std::size_t>(code >> 3)] = static_cast<std::uint16_t>(offset);
    while (!(kGlyphBytes[offset] & kGlyphLast)) ++offset;
    // The walk stops on the marked byte itself; one more step reaches the next glyph. After code
    // 127 offset equals the size of the table and is not used to read again.
    ++offset;
  }
  return index;
}

}  // namespace

// A view of the table's own bytes, not a copy.
constexpr std::span<const std::uint8_t> glyph_data{kGlyphBytes};
// Worked out from the table at compile time, so a glyph that is made longer or shorter moves the
// offsets after it without an edit here.
constexpr std::array<std::uint16_t, 16> glyph_index = build_index();

// Jumps to the start of the code's group of eight, then walks over the glyphs before it. For A,
// code 65, index[8] leads to @ (64), and one skip over its 11 bytes reaches A. Bit 7 has no
// effect, because the group number is cut to four bits. Codes below 16 have no glyph but still
// yield a pointer, to one of the first eight shapes, so a caller must sort them out beforehand. No
// length is returned: the caller reads up to the marked byte.
const std::uint8_t* find_glyph(std::uint8_t code) {
  const std::uint8_t* glyph = kGlyphBytes + glyph_index[(code >> 3) & 15];
  // At most seven glyphs are skipped, which keeps the walk inside the group; code 127 is the
  // eighth glyph of the group that starts at 120.
  for (int skip = code & 7; skip > 0; --skip) {
    while (!(*glyph & kGlyphLast)) ++glyph;
    // Leaves the marked byte; without this step the next round would stop on the same mark again.
    ++glyph;
  }
  return glyph;
}

// Finds the leftmost and rightmost columns that pen-down moves touch, in grid units and with both
// ends included. Pen-up travel does not count: the digit 1 starts at column 1 and reaches column 3
// with its foot, so its span is 1 to 3. A glyph without a stroke, such as the space, returns the
// span as it was constructed.
GlyphSpan glyph_span(std::uint8_t code) {
  GlyphSpan span;
  // Matters for glyphs that open with a stroke: A begins with down(2,7), drawn from column 0, and
  // so spans 0 to 4.
  int x = 0;  // the pen's column; every glyph starts at (0, 1)
  const auto cover = [&](int column) {
    // The first inked column is taken as it is, since there is no earlier one to compare with. The
    // flag is set only after both edges, because both lines test it.
    span.left = span.inked ? std::min(span.left, column) : column;
    span.right = span.inked ? std::max(span.right, column) : column;
    span.inked = true;
  };
  for (const std::uint8_t* glyph = find_glyph(code);; ++glyph) {
    const int to = *glyph & 7;
    if (*glyph & kGlyphPenDown) {
      // A straight stroke has its outermost columns at its ends, so these two suffice. The
      // starting column must be included because a pen-up move may have led there: the minus sign
      // travels to (0, 4) and draws to (4, 4), and its end alone would give 4 to 4 instead of 0 to
      // 4.
      cover(x);
      cover(to);
    }
    // Pen-up moves shift the column too, as the next stroke starts from it.
    x = to;
    // Tested after the move is taken in, since the marked byte is often a stroke; the slash is one
    // single marked byte.
    if (*glyph & kGlyphLast) break;
  }
  return span;
}

}  // namespace xy::driver
