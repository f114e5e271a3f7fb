// The screen primitives on the 80x25 model: numbers, boxes, the console
// operations' wrap, scroll and window rules, texts written in one change.

#include <gtest/gtest.h>

#include <vector>

#include "screen/screen.h"
#include "fakes/rig.h"

namespace xy {
namespace {

// Every value comes out right-aligned in a field of six cells, which is just wide enough for the
// sign and five digits of -32768.
TEST(ScreenPrimitives, PutNumberAtWritesSixCells) {
  const struct {
    std::int16_t value;
    const char* cells;
  } cases[] = {{0, "     0"}, {12345, " 12345"}, {-1, "    -1"}, {-32768, "-32768"}, {32767, " 32767"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.value);
    pc::ScreenModel model;
    screen::Screen screen(model);
    // The X's lie under the field and two cells beyond it, so leading blanks must really be
    // written (0 gives five blanks and a digit) and cells 7 and 8 must stay as they were.
    screen.put_text_at(1, 1, "XXXXXXXX");
    screen.put_number_at(1, 1, c.value);
    EXPECT_EQ(model.row_text(1).substr(0, 8), std::string(c.cells) + "XX");
  }
}

TEST(ScreenPrimitives, ShowPositionWritesBothRowsAtColumn40) {
  const struct {
    const char* name;
    std::int16_t x, y;
    const char* row_12;
    const char* row_13;
  } cases[] = {
      {"origin", 0, 0, "x=     0X", "y=     0X"},
      {"negative and wide", -32768, 1234, "x=-32768X", "y=  1234X"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    pc::ScreenModel model;
    screen::Screen screen(model);
    // The ten X's cover columns 39 to 48. The label takes 40 and 41 and the number 42 to 47, so
    // one X survives on either side, and the cursor ends on column 48.
    screen.put_text_at(39, 12, "XXXXXXXXXX");
    screen.put_text_at(39, 13, "XXXXXXXXXX");
    screen.show_position(c.x, c.y);
    EXPECT_EQ(testing::cells_at(model, 39, 12, 10), std::string("X") + c.row_12);
    EXPECT_EQ(testing::cells_at(model, 39, 13, 10), std::string("X") + c.row_13);
    const auto snapshot = model.snapshot();
    EXPECT_EQ(snapshot.cursor_column, 48) << "the cursor behind the y number";
    EXPECT_EQ(snapshot.cursor_row, 13);
  }
}

TEST(ScreenPrimitives, FullScreenBoxDoesNotScroll) {
  pc::ScreenModel model;
  screen::Screen screen(model);
  // The frame's last corner falls on column 80 of row 25, where an ordinary console write would
  // wrap and scroll the top edge away. The checks of rows 1 and 25 would both notice that.
  screen.draw_box(1, 1, 80, 25, screen::kBlue, screen::kWhite, screen::kDoubleFrame);
  const auto snapshot = model.snapshot();
  EXPECT_EQ(snapshot.cursor_column, 2);
  EXPECT_EQ(snapshot.cursor_row, 2);
  screen.put_text_at(28, 3, "TITLE");
  EXPECT_EQ(model.row_text(1), "╔" + [] { std::string s; for (int i = 0; i < 78; ++i) s += "═"; return s; }() + "╗");
  EXPECT_EQ(model.row_text(25).substr(0, 3), "╚");
  EXPECT_EQ(model.row_text(25).substr(model.row_text(25).size() - 3), "╝");
  EXPECT_EQ(testing::cells_at(model, 28, 3, 5), "TITLE");
  for (int row = 2; row <= 24; ++row) {
    SCOPED_TRACE(row);
    // The model keeps the code page 437 byte, here the double vertical bar, while row_text gives
    // UTF-8 with three bytes for each frame character.
    EXPECT_EQ(model.at(1, row).character, 0xBA);
    EXPECT_EQ(model.at(80, row).character, 0xBA);
  }
  // No text was put on this cell, so its colours show that the box fills its inside too.
  EXPECT_EQ(testing::colours_at(model, 40, 12), "1/15");
}

TEST(ScreenPrimitives, SmallSingleBoxAndItsWindow) {
  pc::ScreenModel model;
  screen::Screen screen(model);
  screen.draw_box(60, 14, 64, 16, screen::kGreen, screen::kLightMagenta, screen::kSingleFrame);
  // Positions now count from the box's own corner, frame included: column 3 is 60 + 3 - 1 = 62 and
  // row 2 is 14 + 2 - 1 = 15.
  screen.put_char_at(3, 2, 0x1E);
  // Offsets are bytes: 59 blanks of one byte each come first, then five frame characters of three
  // bytes make 15.
  EXPECT_EQ(model.row_text(14).substr(59, 15), "┌───┐");
  EXPECT_EQ(model.row_text(15).substr(59, 11), "│ ▲ │");
  EXPECT_EQ(model.row_text(16).substr(59, 15), "└───┘");
  EXPECT_EQ(testing::colours_at(model, 62, 15), "2/13");
  EXPECT_EQ(testing::colours_at(model, 59, 15), "0/7") << "nothing outside the box";
}

TEST(ScreenModel, ConsoleOperationRules) {
  pc::ScreenModel model;
  // The window is three columns by two rows, so seven characters need a third row.
  model.set_window(10, 10, 12, 11);
  model.write_text("abcdefg");
  // Wraps within the window and scrolls it: "abc" scrolled away.
  EXPECT_EQ(testing::cells_at(model, 10, 10, 3), "def");
  EXPECT_EQ(testing::cells_at(model, 10, 11, 3), "g  ");
  EXPECT_EQ(testing::cells_at(model, 10, 9, 3), "   ");
  model.position_cursor(4, 1);  // outside the window: ignored
  // The cursor is still behind the g, in the window's column 2, and the X lands there.
  model.write_character('X');
  EXPECT_EQ(testing::cells_at(model, 10, 11, 3), "gX ");
  model.write_character(13);
  model.write_character('Y');
  EXPECT_EQ(testing::cells_at(model, 10, 11, 3), "YX ") << "CR goes to column 1";
  model.write_character(8);
  model.write_character(8);
  model.write_character('Z');
  EXPECT_EQ(testing::cells_at(model, 10, 11, 3), "ZX ") << "backspace stops at the first column";
  model.write_character(7);
  EXPECT_EQ(testing::cells_at(model, 10, 11, 3), "ZX ") << "bell writes no cell";
  model.set_window(0, 1, 80, 25);  // not on the screen: ignored
  // LF keeps the column: the cursor stands behind the Z, so the W replaces the X.
  model.write_character(10);
  model.write_character('W');
  EXPECT_EQ(testing::cells_at(model, 10, 11, 3), "ZW ") << "LF on the last row does not scroll";
}

// Texts written in one change leave the screen as the cursor positions and
// writes one by one do: cells, colours and cursor, wraps, scrolls and the
// rules for positions outside the window included.
TEST(ScreenModel, WriteTextsIsEachPositionAndWriteInTurn) {
  struct Window {
    int left, top, right, bottom;
  };
  struct Case {
    const char* name;
    Window window;
    // Each text has a column and row counted from the window's corner, then its characters and an
    // explicit length, which lets a text hold a NUL.
    std::vector<pc::PlacedText> texts;
  };
  // In the five by three window, "abc" from column 4 wraps its c to row 2, and the e after the d
  // in the last cell scrolls. In the case of ignored positions, "zz" simply goes on behind "kl",
  // and the w follows on the next row.
  const Case cases[] = {
      {"the position of a drawing's move", {1, 1, 80, 25},
       {{40, 12, "x=", 2}, {42, 12, "   123", 6}, {40, 13, "y=", 2}, {42, 13, "  -456", 6}}},
      {"a narrow window wraps and scrolls", {10, 10, 14, 11},
       {{2, 1, "abcdefgh", 8}, {1, 2, "xyz", 3}}},
      {"up to the window's right edge and on", {1, 1, 5, 3}, {{4, 1, "abc", 3}, {5, 3, "de", 2}}},
      {"a position outside the window is ignored", {10, 10, 14, 12},
       {{2, 2, "kl", 2}, {9, 1, "zz", 2}, {1, 5, "w", 1}}},
      {"control characters", {1, 1, 80, 25}, {{3, 4, "a\rb\bc\x07d\ne", 9}}},
      {"a NUL ends a text", {1, 1, 80, 25}, {{1, 1, "ab\0cd", 5}, {1, 2, "ef", 2}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    pc::ScreenModel at_once, one_by_one;
    // Both models start from the same window and colours, so a difference can only come from the
    // way the texts are written.
    for (pc::ScreenModel* model : {&at_once, &one_by_one}) {
      model->set_window(c.window.left, c.window.top, c.window.right, c.window.bottom);
      model->set_background(screen::kCyan);
      model->set_foreground(screen::kLightRed);
    }
    at_once.write_texts(c.texts);
    for (const auto& text : c.texts) {
      one_by_one.position_cursor(text.column, text.row);
      one_by_one.write_text(text.text, text.length);
    }
    const auto expected = one_by_one.snapshot(), actual = at_once.snapshot();
    EXPECT_EQ(actual.cells, expected.cells);
    EXPECT_EQ(actual.cursor_column, expected.cursor_column);
    EXPECT_EQ(actual.cursor_row, expected.cursor_row);
    // Two models left blank would also be equal, so the result is compared with a fresh screen as
    // well.
    EXPECT_NE(actual.cells, pc::ScreenModel().snapshot().cells) << "something was written";
  }
}

}  // namespace
}  // namespace xy
