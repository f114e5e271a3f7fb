/*
 * Keeps an 80x25 text screen in memory and changes it as a console would, with writing that wraps
 * and scrolls inside a text window. Operations lock the mutex directly or through another public
 * method, and the private helpers expect it held, since a std::mutex must not be locked twice by
 * one thread. The cursor is stored in screen coordinates, while callers place it relative to the
 * window. Changes to cells or cursor raise the generation, so a reader holding an older snapshot
 * can tell that it may be out of date.
 */
#include "pc/screen_model.h"

#include <cstring>
#include <vector>

#include "pc/cp437.h"

namespace xy::pc {

ScreenModel::ScreenModel() { snapshot_.cursor_visible = true; }

// An impossible rectangle is ignored whole: the old window and cursor stay. A valid one moves the
// cursor to its top-left cell, because the writing methods count on a cursor inside the window. No
// cell changes.
void ScreenModel::set_window(int left, int top, int right, int bottom) {
  std::lock_guard lock(mutex_);
  if (left < 1 || top < 1 || right > kColumns || bottom > kRows || right < left ||
      bottom < top)
    return;
  window_left_ = left;
  window_top_ = top;
  window_right_ = right;
  window_bottom_ = bottom;
  snapshot_.cursor_column = left;
  snapshot_.cursor_row = top;
  ++snapshot_.generation;
}

void ScreenModel::put_cells(int column, int row, const Cell* cells, std::size_t count) {
  std::lock_guard lock(mutex_);
  if (row < 1 || row > kRows || column < 1) return;
  // Cells past column 80 are dropped, not wrapped: five cells put at column 79 fill 79 and 80
  // only.
  for (std::size_t i = 0; i < count && column + static_cast<int>(i) <= kColumns; ++i)
    cell(column + static_cast<int>(i), row) = cells[i];
  ++snapshot_.generation;
}

void ScreenModel::set_foreground(int colour) {
  std::lock_guard lock(mutex_);
  // Only the low four bits count, so 16 becomes 0. The generation stays, since no cell changes
  // until something is written.
  foreground_ = colour & 0x0F;
}

void ScreenModel::set_background(int colour) {
  std::lock_guard lock(mutex_);
  // Three bits keep the attribute below 80h: the largest is 7 * 16 + 15 = 127.
  background_ = colour & 0x07;
}

void ScreenModel::clear_window() {
  std::lock_guard lock(mutex_);
  // Blanks take the current colours: background 1 and foreground 14 give 1 * 16 + 14 = 30.
  const Cell blank{' ', static_cast<std::uint8_t>(background_ * 16 + foreground_)};
  for (int row = window_top_; row <= window_bottom_; ++row)
    for (int column = window_left_; column <= window_right_; ++column) cell(column, row) = blank;
  snapshot_.cursor_column = window_left_;
  snapshot_.cursor_row = window_top_;
  ++snapshot_.generation;
}

void ScreenModel::position_cursor(int column, int row) {
  std::lock_guard lock(mutex_);
  move_cursor(column, row);
}

void ScreenModel::move_cursor(int column, int row) {
  // Window position 1 is the edge itself: with the left edge at 10, column 3 is screen column 12.
  // A position outside the window leaves the cursor where it was.
  const int screen_column = window_left_ + column - 1;
  const int screen_row = window_top_ + row - 1;
  if (column < 1 || row < 1 || screen_column > window_right_ || screen_row > window_bottom_)
    return;
  snapshot_.cursor_column = screen_column;
  snapshot_.cursor_row = screen_row;
  ++snapshot_.generation;
}

void ScreenModel::scroll_window_up() {
  // Going from the top down, each row is read before it is overwritten. A window of one row skips
  // this loop and is only blanked.
  for (int row = window_top_; row < window_bottom_; ++row)
    for (int column = window_left_; column <= window_right_; ++column)
      cell(column, row) = cell(column, row + 1);
  const Cell blank{' ', static_cast<std::uint8_t>(background_ * 16 + foreground_)};
  for (int column = window_left_; column <= window_right_; ++column)
    cell(column, window_bottom_) = blank;
}

void ScreenModel::write_one(std::uint8_t character) {
  // References into the snapshot, so the steps below move the stored cursor itself.
  int& column = snapshot_.cursor_column;
  int& row = snapshot_.cursor_row;
  switch (character) {
    case 7:
      return;
    case 8:
      // Moves without erasing, and stops at the window's left edge instead of going back a row.
      if (column > window_left_) --column;
      return;
    case 10:
      // One row down; on the window's last row the cursor stays, so that no
      // text written at a fixed row can scroll the screen.
      if (row < window_bottom_) ++row;
      return;
    case 13:
      column = window_left_;
      return;
    default:
      break;
  }
  cell(column, row) = Cell{character, static_cast<std::uint8_t>(background_ * 16 + foreground_)};
  // The wrap comes right after the write, so the cursor never rests beyond the edge. In the full
  // window, a character at 80,25 scrolls the screen at once: it ends up in row 24 and the cursor
  // at 1,25.
  if (++column > window_right_) {
    column = window_left_;
    if (++row > window_bottom_) {
      row = window_bottom_;
      scroll_window_up();
    }
  }
}

void ScreenModel::write_character(std::uint8_t character) {
  std::lock_guard lock(mutex_);
  write_one(character);
  ++snapshot_.generation;
}

void ScreenModel::write_text(const char* text) { write_text(text, std::strlen(text)); }

void ScreenModel::write_text(const char* text, std::size_t length) {
  std::lock_guard lock(mutex_);
  write_run(text, length);
}

void ScreenModel::write_texts(std::span<const PlacedText> texts) {
  // One lock spans the whole batch, so no snapshot can show only part of the texts.
  std::lock_guard lock(mutex_);
  for (const PlacedText& placed : texts) {
    move_cursor(placed.column, placed.row);
    write_run(placed.text, placed.length);
  }
}

void ScreenModel::write_run(const char* text, std::size_t length) {
  // Plain characters short of the window's right edge go straight into
  // their cells; a control character, the edge and what follows take the
  // way of write_one.
  const auto attribute = static_cast<std::uint8_t>(background_ * 16 + foreground_);
  int& column = snapshot_.cursor_column;
  // A copy is enough here: the fast loop stops before the right edge and so cannot change the row.
  const int row = snapshot_.cursor_row;
  std::size_t i = 0;
  for (; i < length && column < window_right_; ++i) {
    const auto character = static_cast<std::uint8_t>(text[i]);
    if (character == 0 || character == 7 || character == 8 || character == 10 || character == 13)
      break;
    cell(column++, row) = Cell{character, attribute};
  }
  // Goes on from where the fast loop stopped. A NUL that stopped it ends this loop at once too.
  for (; i < length && text[i] != '\0'; ++i) write_one(static_cast<std::uint8_t>(text[i]));
  ++snapshot_.generation;
}

void ScreenModel::write_text_without_scrolling(const char* text, std::size_t length) {
  std::lock_guard lock(mutex_);
  for (std::size_t i = 0; i < length && text[i] != '\0'; ++i) {
    const auto character = static_cast<std::uint8_t>(text[i]);
    const bool writes_a_cell = character != 7 && character != 8 && character != 10 && character != 13;
    // Control characters are let through even at the last cell, since none of them scrolls.
    if (writes_a_cell && snapshot_.cursor_column == window_right_ &&
        snapshot_.cursor_row == window_bottom_) {
      // Written directly, because write_one would wrap and scroll here. The cursor stays on this
      // cell.
      cell(snapshot_.cursor_column, snapshot_.cursor_row) =
          Cell{character, static_cast<std::uint8_t>(background_ * 16 + foreground_)};
      break;
    }
    write_one(character);
  }
  ++snapshot_.generation;
}

void ScreenModel::move_text(int left, int top, int right, int bottom, int destination_left,
                            int destination_top) {
  std::lock_guard lock(mutex_);
  if (left < 1 || top < 1 || right > kColumns || bottom > kRows || right < left ||
      bottom < top)
    return;
  const int width = right - left + 1;
  const int height = bottom - top + 1;
  // The whole block must fit, or nothing moves: ten columns placed at 75 would end at 84, past 80.
  if (destination_left < 1 || destination_top < 1 || destination_left + width - 1 > kColumns ||
      destination_top + height - 1 > kRows)
    return;
  // The block is copied out first, so source and destination may overlap. Source cells outside the
  // destination keep their content.
  std::vector<Cell> copy;
  copy.reserve(static_cast<std::size_t>(width * height));
  for (int row = top; row <= bottom; ++row)
    for (int column = left; column <= right; ++column) copy.push_back(cell(column, row));
  std::size_t i = 0;
  for (int row = 0; row < height; ++row)
    for (int column = 0; column < width; ++column)
      cell(destination_left + column, destination_top + row) = copy[i++];
  ++snapshot_.generation;
}

void ScreenModel::cursor_shape(std::uint16_t shape) {
  std::lock_guard lock(mutex_);
  // Start scan line with bit 5 (or the 1000h of the program) hides the cursor.
  snapshot_.cursor_visible = (shape & 0x3000) == 0;
  ++snapshot_.generation;
}

// The caller must keep column within 1 to 80 and row within 1 to 25: the index is not checked.
Cell ScreenModel::at(int column, int row) const {
  std::lock_guard lock(mutex_);
  return snapshot_.at(column, row);
}

// Returns a full copy, which the caller can read at leisure without holding up writers.
ScreenSnapshot ScreenModel::snapshot() const {
  std::lock_guard lock(mutex_);
  return snapshot_;
}

int ScreenModel::foreground() const {
  std::lock_guard lock(mutex_);
  return foreground_;
}

int ScreenModel::background() const {
  std::lock_guard lock(mutex_);
  return background_;
}

std::string ScreenModel::row_text(int row) const {
  std::lock_guard lock(mutex_);
  std::string out;
  for (int column = 1; column <= kColumns; ++column)
    append_utf8(out, cp437_to_unicode(snapshot_.at(column, row).character));
  return out;
}

// Takes no lock here, because row_text locks for each row. The rows are thus read one by one,
// while snapshot() gives them all at one moment.
std::string ScreenModel::text() const {
  std::string out;
  for (int row = 1; row <= kRows; ++row) {
    out += row_text(row);
    out.push_back('\n');
  }
  return out;
}

}  // namespace xy::pc
