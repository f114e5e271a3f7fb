#pragma once
// The 80x25 text screen as the console layer keeps it: cells of a code page
// 437 character and an attribute (background * 16 + foreground), the current
// text window, the current colours and the cursor. The model is the truth:
// the terminal view paints copies of it and tests read it.

#include <array>
#include <cstdint>
#include <mutex>
#include <span>
#include <string>

namespace xy::pc {

inline constexpr int kColumns = 80;
inline constexpr int kRows = 25;

struct Cell {
  std::uint8_t character = ' ';
  std::uint8_t attribute = 0x07;  // light grey on black
  bool operator==(const Cell&) const = default;
};

// Cursor shapes of the BIOS video service: scan lines 6-7 shown, or hidden.
inline constexpr std::uint16_t kCursorShown = 0x0607;
inline constexpr std::uint16_t kCursorHidden = 0x1000;

// What a painter needs of the screen at one moment.
struct ScreenSnapshot {
  std::array<Cell, kColumns * kRows> cells{};
  int cursor_column = 1;  // screen coordinates, 1-based
  int cursor_row = 1;
  bool cursor_visible = true;
  std::uint64_t generation = 0;  // grows with every change
  const Cell& at(int column, int row) const { return cells[(row - 1) * kColumns + (column - 1)]; }
};

// A text to write at a cursor position (window coordinates): see write_texts.
struct PlacedText {
  int column = 1, row = 1;
  const char* text = "";
  std::size_t length = 0;
};

class ScreenModel {
 public:
  ScreenModel();

  // The console operations. Window coordinates are screen coordinates;
  // cursor positions are relative to the window, 1,1 its top-left cell.
  void set_window(int left, int top, int right, int bottom);
  void set_foreground(int colour);  // 0 to 15
  void set_background(int colour);  // 0 to 7
  void clear_window();
  void position_cursor(int column, int row);
  void write_character(std::uint8_t character);
  void write_text(const char* text);  // up to its NUL
  void write_text(const char* text, std::size_t length);
  // Writes at most `length` characters of `text` and stops where the next
  // one would scroll the window: the last cell is written, nothing moves.
  void write_text_without_scrolling(const char* text, std::size_t length);
  // Each text in turn as position_cursor(column, row) and then
  // write_text(text, length) would put it, all in one change: the same
  // cells, cursor and colours as those calls one by one.
  void write_texts(std::span<const PlacedText> texts);
  void move_text(int left, int top, int right, int bottom, int destination_left,
                 int destination_top);
  void cursor_shape(std::uint16_t shape);

  // Cells written at screen position (column, row) as they are given,
  // clipped at the row's end, without moving the cursor or touching the
  // window and the colours: for the program's own displays beside the
  // system's screen (the progress bar of a drawing run).
  void put_cells(int column, int row, const Cell* cells, std::size_t count);

  // Reads, for tests and observers.
  Cell at(int column, int row) const;
  ScreenSnapshot snapshot() const;
  int foreground() const;
  int background() const;
  // The screen as 25 lines of 80 UTF-8 characters, each ended by a newline.
  std::string text() const;
  // Row `row` (1-based) as 80 UTF-8 characters, no newline.
  std::string row_text(int row) const;

 private:
  // With the lock held:
  void write_one(std::uint8_t character);
  void move_cursor(int column, int row);
  void write_run(const char* text, std::size_t length);
  void scroll_window_up();
  Cell& cell(int column, int row) { return snapshot_.cells[(row - 1) * kColumns + (column - 1)]; }

  mutable std::mutex mutex_;
  ScreenSnapshot snapshot_;
  int window_left_ = 1, window_top_ = 1, window_right_ = kColumns, window_bottom_ = kRows;
  int foreground_ = 7, background_ = 0;
};

}  // namespace xy::pc
