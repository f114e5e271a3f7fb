#pragma once
// The bytes that put the text screen on a terminal: cursor positions, SGR
// colours through the PC-to-SGR table, the code page 437 glyphs as UTF-8,
// the cursor hidden or shown. A frame is diffed against the one the terminal
// shows already, so that a position update costs a few dozen bytes; a frame
// against nothing (start, resize, continue) clears and paints every cell.
// Pure functions of their arguments: they are tested on small screens.

#include <cstdint>
#include <string>
#include <vector>

#include "pc/screen_model.h"

namespace xy::terminal {

// What the terminal the program runs on can do, chosen at start-up.
struct TerminalProfile {
  bool alternate_screen = true;  // ?1049: leaving puts back what was shown before
  bool linux_console = false;    // cursor shape by the console's own ESC [ ? N c
  bool focus_events = false;     // ?1004: focus-out releases every key
  int kitty_flags = 0;           // kitty keyboard flags pushed at entry, popped at leaving
};

// A grid of cells and its cursor: a snapshot of the screen model, or a small
// grid in tests. `cells` is row by row, `width` cells a row.
struct FrameView {
  int width = 0;
  int height = 0;
  const pc::Cell* cells = nullptr;
  int cursor_column = 1;  // 1-based
  int cursor_row = 1;
  bool cursor_visible = false;
  const pc::Cell& at(int column, int row) const { return cells[(row - 1) * width + (column - 1)]; }
};

// The whole 80x25 screen of a snapshot.
FrameView frame_of(const pc::ScreenSnapshot& snapshot);

// Appends the bytes that turn the terminal from `before` into `after`;
// `before` null: the terminal's contents are unknown, so it is cleared and
// every cell painted. Nothing is appended when nothing changed.
void render_frame(const FrameView* before, const FrameView& after, std::string& out);

// Appends the notice shown in place of the screen while the terminal has
// fewer than 80 columns or 25 rows (`columns` x `rows` it has), its lines
// wrapped at the terminal's width; what finds no row is left out.
void render_notice(int columns, int rows, std::string& out);

// `text` broken at its spaces into lines of at most `columns` characters;
// a word longer than that is cut. None for a width of 0 or less.
std::vector<std::string> wrap_words(const std::string& text, int columns);

// Bytes that set the terminal up for painting (alternate screen, autowrap
// off, cursor hidden, underline cursor shape, keyboard modes) and that put
// it back. The leaving bytes start with CAN, which ends an escape sequence
// cut short, so that they also serve after a crash in the middle of a frame.
std::string enter_sequence(const TerminalProfile& profile);
std::string leave_sequence(const TerminalProfile& profile);

}  // namespace xy::terminal
