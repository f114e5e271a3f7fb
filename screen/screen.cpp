/*
 * Draws by moving the model's cursor and writing at it, so the window, colours and cursor held
 * there are state the methods share. Text positions count from the current window's corner, while
 * draw_box takes screen coordinates and leaves its own window set. An indicator therefore draws
 * its box, places the glyph inside and resets the window last, because the lamps and the position
 * display count on the full window. The position display formats both numbers first and hands its
 * four texts over in one call.
 */
#include "screen/screen.h"

#include <cstdio>
#include <cstring>

namespace xy::screen {
namespace {

// bottom-left, top-left, horizontal, vertical, top-right, bottom-right
constexpr std::uint8_t kDoubleFrameSet[6] = {0xC8, 0xC9, 0xCD, 0xBA, 0xBB, 0xBC};
constexpr std::uint8_t kSingleFrameSet[6] = {0xC0, 0xDA, 0xC4, 0xB3, 0xBF, 0xD9};

}  // namespace

void Screen::put_char_at(int column, int row, std::uint8_t character) {
  model_.position_cursor(column, row);
  model_.write_character(character);
}

void Screen::put_text_at(int column, int row, const char* text) {
  model_.position_cursor(column, row);
  model_.write_text(text);
}

void Screen::put_number_at(int column, int row, std::int16_t value) {
  char field[7];
  number_field(value, field);
  put_text_at(column, row, field);
}

// Formatted by hand: the position is shown at every move of a drawing.
void Screen::number_field(std::int16_t value, char (&field)[7]) {
  // The 7 bytes include the literal's NUL, so the field is terminated before any digit is written.
  std::memcpy(field, "      ", 7);
  // Widened to int before negating, since 32768 does not fit 16 bits; "-32768" then fills all 6
  // cells.
  int magnitude = value < 0 ? -static_cast<int>(value) : value;
  int at = 5;
  // Runs once even for 0, which is shown as a single digit.
  do {
    field[at--] = static_cast<char>('0' + magnitude % 10);
    magnitude /= 10;
  } while (magnitude != 0);
  if (value < 0) field[at] = '-';
}

void Screen::show_position(std::int16_t x, std::int16_t y) {
  char x_field[7], y_field[7];
  number_field(x, x_field);
  number_field(y, y_field);
  const pc::PlacedText position[] = {
      {40, 12, "x=", 2}, {42, 12, x_field, 6}, {40, 13, "y=", 2}, {42, 13, y_field, 6}};
  put_texts_at(position);
}

void Screen::draw_box(int left, int top, int right, int bottom, int background,
                      int foreground, int frame_style) {
  const std::uint8_t* frame = frame_style == kDoubleFrame ? kDoubleFrameSet : kSingleFrameSet;
  const int width = right - left + 1;
  const int height = bottom - top + 1;

  model_.set_window(left, top, right, bottom);
  model_.set_background(background);
  model_.set_foreground(foreground);
  // The next character is written without positioning, so this relies on the clear leaving the
  // cursor at 1, 1.
  model_.clear_window();

  // The bottom edge is composed on the first row and moved down, so that no
  // character is ever written into the window's last row.
  model_.write_character(frame[0]);
  for (int i = 0; i < right - left - 1; ++i) model_.write_character(frame[2]);
  model_.write_character(frame[5]);
  // These are screen coordinates, unlike those of position_cursor, which count inside the window.
  model_.move_text(left, top, right, top, left, bottom);

  model_.position_cursor(1, 1);
  model_.write_character(frame[1]);
  for (int i = 0; i < right - left - 1; ++i) model_.write_character(frame[2]);
  model_.write_character(frame[4]);
  // The corner before it filled the row, so the cursor has wrapped and this is the left edge of
  // row 2.
  model_.write_character(frame[3]);
  // Each pass writes the right edge of row r, wraps, and writes the left edge of row r + 1. A box
  // 4 rows high makes one pass; one of 3 rows makes none, and row 2 is closed after the loop.
  for (int r = 2; r <= height - 2; ++r) {
    model_.position_cursor(width, r);
    model_.write_character(frame[3]);
    model_.write_character(frame[3]);
  }
  model_.position_cursor(width, height - 1);
  model_.write_character(frame[3]);
  model_.position_cursor(2, 2);
}

void Screen::reset_window() {
  model_.set_window(1, 1, pc::kColumns, pc::kRows);
  model_.set_foreground(kWhite);
  model_.set_background(kBlue);
}

void Screen::indicator(int left, int top, std::uint8_t glyph, int background, int foreground) {
  draw_box(left, top, left + 4, top + 2, background, foreground, kSingleFrame);
  // The middle of the 5 by 3 box: for a box at 60, 14 this is screen position 62, 15.
  put_char_at(3, 2, glyph);
  reset_window();
}

void Screen::show_up_indicator(int background, int foreground) {
  indicator(60, 14, 0x1E, background, foreground);
}
void Screen::show_down_indicator(int background, int foreground) {
  indicator(60, 20, 0x1F, background, foreground);
}
void Screen::show_left_indicator(int background, int foreground) {
  indicator(54, 17, 0x11, background, foreground);
}
void Screen::show_right_indicator(int background, int foreground) {
  indicator(66, 17, 0x10, background, foreground);
}
void Screen::show_pen_up_indicator(int background, int foreground) {
  indicator(66, 14, 'U', background, foreground);
}
void Screen::show_pen_down_indicator(int background, int foreground) {
  indicator(66, 20, 'D', background, foreground);
}

void Screen::set_auto_lamp(bool lit) {
  model_.set_background(lit ? kCyan : kBlue);
  put_text_at(15, 12, "AUTO");
  model_.set_background(kBlue);
}

void Screen::set_rucne_lamp(bool lit) {
  model_.set_background(lit ? kCyan : kBlue);
  put_text_at(60, 12, "RUCNE");
  model_.set_background(kBlue);
}

}  // namespace xy::screen
