#pragma once
// The screen primitives the console and the interpreter draw with: text,
// single characters and 6-column numbers at a position, framed boxes, the
// window reset, the six indicator boxes and the two mode lamps. Columns and
// rows are 1-based and relative to the current text window.

#include <cstdint>
#include <span>
#include <string>

#include "pc/screen_model.h"

namespace xy::screen {

// Colours of the text screen.
inline constexpr int kBlack = 0, kBlue = 1, kGreen = 2, kCyan = 3, kLightGrey = 7,
                     kLightRed = 12, kLightMagenta = 13, kWhite = 15;

// frame_style of draw_box: 0 double frame, any other value single frame.
inline constexpr int kDoubleFrame = 0;
inline constexpr int kSingleFrame = 1;

class Screen {
 public:
  explicit Screen(pc::ScreenModel& model) : model_(model) {}

  // Cursor to column, row; the character in the current colours.
  void put_char_at(int column, int row, std::uint8_t character);
  // Cursor to column, row; the NUL-terminated text in the current colours.
  void put_text_at(int column, int row, const char* text);
  void put_text_at(int column, int row, const std::string& text) {
    put_text_at(column, row, text.c_str());
  }
  // Exactly 6 cells: the decimal value right-aligned, spaces on the left.
  void put_number_at(int column, int row, std::int16_t value);
  // The 6 cells put_number_at writes for `value`, NUL-terminated.
  static void number_field(std::int16_t value, char (&field)[7]);
  // Each text as put_text_at would put it, in turn, in one change of the
  // screen (the position at every move of a drawing).
  void put_texts_at(std::span<const pc::PlacedText> texts) { model_.write_texts(texts); }
  // The pen's position in steps: "x=" and "y=" at column 40 of rows 12 and
  // 13, each followed by its 6-cell number, as those four put_text_at would
  // put them, in one screen change.
  void show_position(std::int16_t x, std::int16_t y);
  // A framed box in screen coordinates; afterwards the window is the box, the
  // colours are the box's and the cursor is at window 2, 2. Never scrolls.
  void draw_box(int left, int top, int right, int bottom, int background, int foreground,
                int frame_style);
  // Window 1, 1, 80, 25; white on blue.
  void reset_window();

  // The indicator boxes, drawn in the given colours; each resets the window.
  void show_up_indicator(int background, int foreground);
  void show_down_indicator(int background, int foreground);
  void show_left_indicator(int background, int foreground);
  void show_right_indicator(int background, int foreground);
  void show_pen_up_indicator(int background, int foreground);
  void show_pen_down_indicator(int background, int foreground);

  // The lamps: the word written again on cyan (lit) or blue (unlit); the
  // background is blue afterwards.
  void set_auto_lamp(bool lit);
  void set_rucne_lamp(bool lit);

  // Console operations passed through.
  void set_background(int colour) { model_.set_background(colour); }
  void set_foreground(int colour) { model_.set_foreground(colour); }
  void set_window(int left, int top, int right, int bottom) {
    model_.set_window(left, top, right, bottom);
  }
  void clear_window() { model_.clear_window(); }
  void position_cursor(int column, int row) { model_.position_cursor(column, row); }
  void write_character(std::uint8_t character) { model_.write_character(character); }
  void cursor_shape(std::uint16_t shape) { model_.cursor_shape(shape); }

  pc::ScreenModel& model() { return model_; }

 private:
  void indicator(int left, int top, std::uint8_t glyph, int background, int foreground);

  pc::ScreenModel& model_;
};

// Indicator colours: normal and lit.
inline constexpr int kIndicatorBackground = kBlue, kIndicatorForeground = kWhite;
inline constexpr int kLitBackground = kGreen, kLitForeground = kLightMagenta;

}  // namespace xy::screen
