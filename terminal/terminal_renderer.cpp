/*
 * Builds, as strings, the escape sequences that set up, paint and put back a terminal; writing
 * them is left to the caller. render_frame walks the cells row by row and tracks where the
 * terminal's cursor stands and which colours are set, so that it sends only what differs.
 * enter_sequence and leave_sequence must be given the same modes, since the second undoes what the
 * first switched on.
 */
#include "terminal/terminal_renderer.h"

#include <algorithm>
#include <cstdio>
#include <utility>

#include "pc/cp437.h"
#include "terminal/terminal_colours.h"

namespace xy::terminal {
namespace {

// The sequence wants the row first: column 5, row 2 becomes ESC [2;5H.
void cursor_to(std::string& out, int column, int row) {
  char text[24];
  const int length = std::snprintf(text, sizeof text, "\x1b[%d;%dH", row, column);
  out.append(text, static_cast<std::size_t>(length));
}

// Attribute 1Fh gives foreground 97 and background 44, so ESC [0;97;44m. The leading 0 clears
// earlier attributes; bit 7 of the attribute is ignored.
void colours(std::string& out, std::uint8_t attribute) {
  char text[24];
  const int length = std::snprintf(text, sizeof text, "\x1b[0;%d;%dm",
                                   sgr_foreground(attribute & 0x0F),
                                   sgr_background((attribute >> 4) & 0x07));
  out.append(text, static_cast<std::size_t>(length));
}

constexpr const char* kHideCursor = "\x1b[?25l";
constexpr const char* kShowCursor = "\x1b[?25h";

}  // namespace

FrameView frame_of(const pc::ScreenSnapshot& snapshot) {
  FrameView view;
  view.width = pc::kColumns;
  view.height = pc::kRows;
  view.cells = snapshot.cells.data();
  view.cursor_column = snapshot.cursor_column;
  view.cursor_row = snapshot.cursor_row;
  view.cursor_visible = snapshot.cursor_visible;
  return view;
}

void render_frame(const FrameView* before, const FrameView& after, std::string& out) {
  const bool full = before == nullptr;
  bool hidden = false;  // the cursor was hidden for this frame's painting
  if (full) {
    // Colours are reset before the erase because many terminals fill the cleared screen with the
    // current background.
    out += "\x1b[0m\x1b[2J";
    out += kHideCursor;
    hidden = true;
  }
  int terminal_column = 0, terminal_row = 0;  // 0: not known
  int attribute = -1;                         // -1: not known
  for (int row = 1; row <= after.height; ++row) {
    for (int column = 1; column <= after.width; ++column) {
      const pc::Cell& cell = after.at(column, row);
      if (!full && before->at(column, row) == cell) continue;
      if (!hidden) {
        out += kHideCursor;
        hidden = true;
      }
      // Neighbouring changed cells need no positioning, as each glyph moves the cursor on by one.
      // After a skipped cell the tracked place no longer matches, and the cursor is sent there.
      if (terminal_row != row || terminal_column != column) cursor_to(out, column, row);
      if (cell.attribute != attribute) {
        colours(out, cell.attribute);
        attribute = cell.attribute;
      }
      pc::append_utf8(out, pc::cp437_to_unicode(cell.character));
      terminal_row = row;
      // Past the last column the cursor's place depends on the terminal.
      terminal_column = column < after.width ? column + 1 : 0;
    }
  }
  if (after.cursor_visible) {
    // In a full frame before is null. full, and hidden which it sets, are tested first here and
    // below so that before is not read then. Painting has also moved the cursor, so hidden alone
    // calls for putting it back.
    const bool moved = full || hidden || !before->cursor_visible ||
                       before->cursor_column != after.cursor_column ||
                       before->cursor_row != after.cursor_row;
    if (moved) cursor_to(out, after.cursor_column, after.cursor_row);
    if (hidden || !before->cursor_visible) out += kShowCursor;
  } else if (!hidden && before->cursor_visible) {
    out += kHideCursor;
  }
}

void render_notice(int columns, int rows, std::string& out) {
  char size[96];
  const int length = std::snprintf(size, sizeof size, "Terminal je maly (%dx%d), program potrebuje 80x25.",
                                   columns, rows);
  const std::string paragraphs[] = {
      std::string(size, static_cast<std::size_t>(length)),
      "Zvetsete okno; program bezi dal.",
      "The terminal is smaller than 80x25: enlarge it, the program goes on.",
  };
  std::vector<std::string> lines;
  for (const std::string& paragraph : paragraphs) {
    const std::vector<std::string> wrapped = wrap_words(paragraph, columns);
    lines.insert(lines.end(), wrapped.begin(), wrapped.end());
  }
  out += "\x1b[0m\x1b[2J";
  out += kHideCursor;
  for (int i = 0; i < static_cast<int>(lines.size()) && i < rows; ++i) {
    cursor_to(out, 1, i + 1);
    out += lines[static_cast<std::size_t>(i)];
  }
}

// With 6 columns, "aa bbb c" becomes "aa bbb" (2 + 1 + 3 = 6 fits) and "c" (6 + 1 + 1 = 8 does
// not). Widths are counted in bytes, which equal columns only for ASCII text such as the notice's.
std::vector<std::string> wrap_words(const std::string& text, int columns) {
  std::vector<std::string> lines;
  if (columns <= 0) return lines;
  const auto width = static_cast<std::size_t>(columns);
  std::string line;
  std::size_t at = 0;
  while (at < text.size()) {
    const std::size_t end = std::min(text.find(' ', at), text.size());
    std::string word = text.substr(at, end - at);
    at = end + 1;
    // A word wider than the terminal is cut at its width.
    while (word.size() > width) {
      // The line begun goes out first to keep the words in order. At width 3, "abcdefgh" gives
      // "abc" and "def"; "gh" stays as a word that later ones may join.
      if (!line.empty()) lines.push_back(std::move(line));
      line.clear();
      lines.push_back(word.substr(0, width));
      word.erase(0, width);
    }
    // Leading or doubled spaces give empty words; skipping them keeps stray blanks out of the
    // lines.
    if (word.empty()) continue;
    if (line.empty()) {
      line = word;
    } else if (line.size() + 1 + word.size() <= width) {
      line += ' ' + word;
    } else {
      lines.push_back(std::move(line));
      line = word;
    }
  }
  if (!line.empty()) lines.push_back(std::move(line));
  return lines;
}

std::string enter_sequence(const TerminalProfile& profile) {
  std::string out;
  if (profile.alternate_screen) out += "\x1b[?1049h";
  out += "\x1b[?7l";  // autowrap off: the last cell of a row never scrolls
  out += kHideCursor;
  out += profile.linux_console ? "\x1b[?2c" : "\x1b[3 q";  // blinking underline
  if (profile.focus_events) out += "\x1b[?1004h";
  // Terminals with this protocol keep separate flag stacks for the main and the alternate screen.
  // The push therefore follows the switch to the alternate screen, and leave_sequence pops before
  // switching back.
  if (profile.kitty_flags != 0) out += "\x1b[>" + std::to_string(profile.kitty_flags) + "u";
  return out;
}

std::string leave_sequence(const TerminalProfile& profile) {
  std::string out = "\x18\x1b[0m";
  if (profile.kitty_flags != 0) out += "\x1b[<u";
  if (profile.focus_events) out += "\x1b[?1004l";
  out += profile.linux_console ? "\x1b[?0c" : "\x1b[0 q";
  out += "\x1b[?7h";
  out += kShowCursor;
  // Without an alternate screen there is no earlier picture to bring back, so the screen is
  // cleared and the cursor left at the top.
  out += profile.alternate_screen ? "\x1b[?1049l" : "\x1b[H\x1b[2J";
  return out;
}

}  // namespace xy::terminal
