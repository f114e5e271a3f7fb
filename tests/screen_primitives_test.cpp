// The screen primitives on the 80x25 model: numbers, boxes, the console
// operations' wrap, scroll and window rules.

#include <gtest/gtest.h>

#include "console/screen.h"
#include "fakes/rig.h"

namespace xy {
namespace {

TEST(ScreenPrimitives, PutNumberAtWritesSixCells) {
  const struct {
    std::int16_t value;
    const char* cells;
  } cases[] = {{0, "     0"}, {12345, " 12345"}, {-1, "    -1"}, {-32768, "-32768"}, {32767, " 32767"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.value);
    platform::ScreenModel model;
    console::Screen screen(model);
    screen.put_text_at(1, 1, "XXXXXXXX");
    screen.put_number_at(1, 1, c.value);
    EXPECT_EQ(model.row_text(1).substr(0, 8), std::string(c.cells) + "XX");
  }
}

TEST(ScreenPrimitives, FullScreenBoxDoesNotScroll) {
  platform::ScreenModel model;
  console::Screen screen(model);
  screen.draw_box(1, 1, 80, 25, console::kBlue, console::kWhite, console::kDoubleFrame);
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
    EXPECT_EQ(model.at(1, row).character, 0xBA);
    EXPECT_EQ(model.at(80, row).character, 0xBA);
  }
  EXPECT_EQ(testing::colours_at(model, 40, 12), "1/15");
}

TEST(ScreenPrimitives, SmallSingleBoxAndItsWindow) {
  platform::ScreenModel model;
  console::Screen screen(model);
  screen.draw_box(60, 14, 64, 16, console::kGreen, console::kLightMagenta, console::kSingleFrame);
  screen.put_char_at(3, 2, 0x1E);
  EXPECT_EQ(model.row_text(14).substr(59, 15), "┌───┐");
  EXPECT_EQ(model.row_text(15).substr(59, 11), "│ ▲ │");
  EXPECT_EQ(model.row_text(16).substr(59, 15), "└───┘");
  EXPECT_EQ(testing::colours_at(model, 62, 15), "2/13");
  EXPECT_EQ(testing::colours_at(model, 59, 15), "0/7") << "nothing outside the box";
}

TEST(ScreenModel, ConsoleOperationRules) {
  platform::ScreenModel model;
  model.set_window(10, 10, 12, 11);
  model.write_text("abcdefg");
  // Wraps within the window and scrolls it: "abc" scrolled away.
  EXPECT_EQ(testing::cells_at(model, 10, 10, 3), "def");
  EXPECT_EQ(testing::cells_at(model, 10, 11, 3), "g  ");
  EXPECT_EQ(testing::cells_at(model, 10, 9, 3), "   ");
  model.position_cursor(4, 1);  // outside the window: ignored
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
  model.write_character(10);
  model.write_character('W');
  EXPECT_EQ(testing::cells_at(model, 10, 11, 3), "ZW ") << "LF on the last row does not scroll";
}

}  // namespace
}  // namespace xy
