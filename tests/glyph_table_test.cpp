// The glyph table: the rows that are fixed byte for byte, the group index
// and its skip search, and the grid every glyph keeps to.

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "driver/glyphs.h"

namespace xy {
namespace {

using driver::find_glyph;
using driver::glyph_data;
using driver::glyph_index;
using driver::kGlyphLast;
using driver::kGlyphPenDown;

// The bytes of one glyph, up to and including its byte with bit 7 set.
std::vector<std::uint8_t> glyph_bytes(int code) {
  std::vector<std::uint8_t> bytes;
  // The loop has no bound of its own: it relies on every glyph having a byte with kGlyphLast set,
  // and would run on into the next glyph without one.
  for (const std::uint8_t* p = find_glyph(static_cast<std::uint8_t>(code));; ++p) {
    bytes.push_back(*p);
    if (*p & kGlyphLast) break;
  }
  return bytes;
}

// Bits 0 to 2 are x and bits 3 to 5 are y, each 0 to 7; the flags above them are masked off. For
// example 0x2B gives x = 3 and y = 5.
int x_of(std::uint8_t byte) { return byte & 7; }
int y_of(std::uint8_t byte) { return (byte >> 3) & 7; }

TEST(GlyphTable, FixedRowsAreStoredByteForByte) {
  struct Row {
    int code;
    std::vector<std::uint8_t> bytes;
  };
  const Row rows[] = {
      {32, {0x80}},
      {33, {0x3A, 0x5A, 0x0A, 0xCA}},
      {47, {0xFC}},
      {48, {0x7C, 0x34, 0x54, 0x4B, 0x49, 0x50, 0x70, 0x79, 0x7B, 0xF4}},
      {65, {0x7A, 0x4C, 0x21, 0xE3}},
      {103, {0x00, 0x43, 0x4C, 0x6C, 0x69, 0x60, 0x58, 0x51, 0xD4}},
      {24, {0x0A, 0x7A, 0x60, 0x24, 0x7A, 0x80}},
      {127, {0x39, 0x7B, 0x6B, 0x69, 0x79, 0x80}},
  };
  for (const auto& row : rows) {
    // Comparing whole vectors checks the length too, so an end flag on the wrong byte fails as
    // surely as a wrong position.
    SCOPED_TRACE("code " + std::to_string(row.code));
    EXPECT_EQ(glyph_bytes(row.code), row.bytes);
  }
}

TEST(GlyphTable, GlyphsLieBackToBackInCodeOrderFromTheGroupEntries) {
  EXPECT_EQ(glyph_index[2], 0) << "code 16 opens the table";
  // Walks the table by adding up glyph lengths, which gives the address each code must have
  // independently of the index.
  const std::uint8_t* next = glyph_data.data();
  for (int code = 16; code <= 127; ++code) {
    SCOPED_TRACE("code " + std::to_string(code));
    // The index has one entry for eight codes, at code >> 3. Code 65 falls under entry 8, which
    // points to code 64, so find_glyph has to skip one glyph to reach it.
    if ((code & 7) == 0) {
      EXPECT_EQ(glyph_data.data() + glyph_index[static_cast<std::size_t>(code >> 3)], next);
    }
    EXPECT_EQ(find_glyph(static_cast<std::uint8_t>(code)), next);
    next += glyph_bytes(code).size();
  }
  EXPECT_EQ(next, glyph_data.data() + glyph_data.size()) << "no byte after the glyph of 127";
}

TEST(GlyphTable, EveryGlyphKeepsToTheFontGrid) {
  for (int code = 16; code <= 127; ++code) {
    SCOPED_TRACE("code " + std::to_string(code));
    const std::vector<std::uint8_t> bytes = glyph_bytes(code);
    for (std::size_t i = 0; i < bytes.size(); ++i) {
      EXPECT_LE(x_of(bytes[i]), 4) << "byte " << i;
      EXPECT_EQ(bytes[i] & kGlyphLast, i + 1 == bytes.size() ? kGlyphLast : 0) << "byte " << i;
    }
    // These glyphs end on 0x80, a pen-up move to (0, 0) that carries the end flag; the others end
    // with the pen down.
    const bool closes_with_pen_up_to_origin = code <= 32 || code == 127;
    if (closes_with_pen_up_to_origin) {
      EXPECT_EQ(bytes.back(), 0x80);
    } else {
      EXPECT_NE(bytes.back() & kGlyphPenDown, 0) << "ends on its last stroke";
    }
    bool draws = false;
    for (const std::uint8_t byte : bytes) draws = draws || (byte & kGlyphPenDown);
    EXPECT_EQ(draws, code != 32) << "every glyph but the space draws";
  }
}

TEST(GlyphTable, OnlyDescendersDrawBelowTheBaseline) {
  const std::string descenders = ",;_gjpqy|";
  for (int code = 32; code <= 126; ++code) {
    SCOPED_TRACE(std::string("glyph ") + static_cast<char>(code));
    int lowest = 7;
    int previous_y = 1;  // every glyph starts at (0, 1)
    for (const std::uint8_t byte : glyph_bytes(code)) {
      // A stroke runs from the previous point to this one, so both ends count. After a pen-up move
      // to y = 0, a stroke up to y = 3 still gives a lowest of 0.
      if (byte & kGlyphPenDown) lowest = std::min({lowest, previous_y, y_of(byte)});
      previous_y = y_of(byte);
    }
    if (code == 32) continue;
    const bool descends = descenders.find(static_cast<char>(code)) != std::string::npos;
    // The baseline is y = 1, so only y = 0 lies below it. The comparison works both ways: a listed
    // character that never reaches 0 fails as well.
    EXPECT_EQ(lowest == 0, descends);
  }
}

}  // namespace
}  // namespace xy
