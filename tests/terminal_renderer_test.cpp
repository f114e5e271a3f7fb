// The bytes the painter sends: colours through the PC-to-SGR table, the
// code page 437 glyphs, full frames and diffed frames of small screens.

#include <gtest/gtest.h>
#include <iconv.h>

#include <array>
#include <string>
#include <vector>

#include "pc/cp437.h"
#include "terminal/terminal_colours.h"
#include "terminal/terminal_renderer.h"

namespace xy {
namespace {

using pc::Cell;
using terminal::FrameView;

// The PC numbers its colours with blue as bit 0 and red as bit 2, SGR the other way round, so the
// two bits swap; green stays. Bit 3, the bright half, moves the base from 30 to 90: light red is
// 12 = 8 + 4, which gives 90 + 1 = 91.
TEST(TerminalColours, ForegroundsInPcOrder) {
  struct Case {
    const char* name;
    int pc;
    int sgr;
  };
  const Case cases[] = {
      {"black", 0, 30},        {"blue", 1, 34},          {"green", 2, 32},
      {"cyan", 3, 36},         {"red", 4, 31},           {"magenta", 5, 35},
      {"brown", 6, 33},        {"light grey", 7, 37},    {"dark grey", 8, 90},
      {"light blue", 9, 94},   {"light green", 10, 92},  {"light cyan", 11, 96},
      {"light red", 12, 91},   {"light magenta", 13, 95}, {"yellow", 14, 93},
      {"white", 15, 97},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(terminal::sgr_foreground(c.pc), c.sgr);
  }
}

// Backgrounds have the same swap of the red and blue bits on a base of 40: cyan is 3 (blue and
// green), which gives 40 + 4 + 2 = 46. Only the eight dark colours are tried.
TEST(TerminalColours, BackgroundsInPcOrder) {
  const int expected[8] = {40, 44, 42, 46, 41, 45, 43, 47};  // black blue green cyan red magenta brown grey
  for (int pc = 0; pc < 8; ++pc) {
    SCOPED_TRACE(pc);
    EXPECT_EQ(terminal::sgr_background(pc), expected[pc]);
  }
}

// Turns UTF-8 into code points so that a glyph can be compared by its index. The text must be
// whole, well-formed UTF-8: nothing here checks the bytes that follow a lead byte.
std::u32string decode_utf8(const std::string& text) {
  std::u32string out;
  for (std::size_t i = 0; i < text.size();) {
    const auto lead = static_cast<unsigned char>(text[i]);
    // The lead byte tells how many bytes follow, and each of those adds six bits. For ☺ (E2 98 BA)
    // two follow: the value goes from 2h to 98h to 263Ah.
    int more = lead < 0x80 ? 0 : lead < 0xE0 ? 1 : lead < 0xF0 ? 2 : 3;
    char32_t value = more == 0 ? lead : more == 1 ? (lead & 0x1F) : more == 2 ? (lead & 0x0F) : (lead & 0x07);
    ++i;
    for (; more > 0; --more, ++i) value = (value << 6) | (static_cast<unsigned char>(text[i]) & 0x3F);
    out.push_back(value);
  }
  return out;
}

// Takes iconv's table as an independent reference. Codes below 20h and 7Fh are left out because
// iconv gives control characters there, not the glyphs of the PC's screen; the next test covers
// them.
TEST(Cp437, PrintableHalvesAgreeWithIconv) {
  // The LE form is named because it writes no byte order mark, so the four bytes of one character
  // fill a char32_t exactly, as a little-endian machine reads it.
  iconv_t converter = iconv_open("UTF-32LE", "CP437");
  ASSERT_NE(converter, reinterpret_cast<iconv_t>(-1)) << "iconv has no CP437";
  std::vector<int> characters;
  for (int c = 0x20; c <= 0x7E; ++c) characters.push_back(c);
  for (int c = 0x80; c <= 0xFE; ++c) characters.push_back(c);
  for (int c : characters) {
    SCOPED_TRACE(testing::Message() << std::hex << "character " << c);
    char in = static_cast<char>(c);
    char32_t out = 0;
    // iconv moves the pointers and lowers the counts as it converts, so they are set up afresh for
    // every character.
    char* in_pointer = &in;
    char* out_pointer = reinterpret_cast<char*>(&out);
    std::size_t in_left = 1, out_left = sizeof out;
    ASSERT_NE(iconv(converter, &in_pointer, &in_left, &out_pointer, &out_left), static_cast<std::size_t>(-1));
    EXPECT_EQ(pc::cp437_to_unicode(static_cast<std::uint8_t>(c)), out);
  }
  iconv_close(converter);
}

TEST(Cp437, ControlCodesShowTheirGlyphs) {
  // 00h shows as a blank; 01h-1Fh and 7Fh as the PC's screen shows them.
  const std::u32string expected =
      decode_utf8(" ☺☻♥♦♣♠•◘○◙♂♀♪♫☼►◄↕‼¶§▬↨↑↓→←∟↔▲▼");
  // Checked before the loop, since a literal one glyph short would be indexed past its end, and a
  // glyph too many or too few would shift those after it.
  ASSERT_EQ(expected.size(), 32u);
  for (int c = 0; c < 32; ++c) {
    SCOPED_TRACE(c);
    EXPECT_EQ(pc::cp437_to_unicode(static_cast<std::uint8_t>(c)), expected[static_cast<std::size_t>(c)]);
  }
  EXPECT_EQ(pc::cp437_to_unicode(0x7F), U'⌂');
}

// A 3x2 screen: "AB►" white on blue (the ► yellow on cyan), " ╔x" below.
struct SmallScreen {
  // The cells go row by row, so index 3 starts the second row. The second value is the attribute,
  // background in the high four bits and foreground in the low: 3Eh is cyan (3) under yellow (14).
  std::array<Cell, 6> cells{Cell{'A', 0x1F}, Cell{'B', 0x1F}, Cell{0x10, 0x3E},
                           Cell{' ', 0x07}, Cell{0xC9, 0x1F}, Cell{'x', 0x0C}};
  // The cursor's column and row count from 1, as the terminal's do. The view points into this
  // object's cells, so the screen must outlive it.
  FrameView view(int cursor_column = 2, int cursor_row = 1, bool visible = true) const {
    return FrameView{3, 2, cells.data(), cursor_column, cursor_row, visible};
  }
};

TEST(TerminalRenderer, FullFrameOfASmallScreen) {
  SmallScreen screen;
  std::string out;
  terminal::render_frame(nullptr, screen.view(), out);
  // With no frame before it, every cell is sent after a reset and a clear, with the cursor hidden
  // until the end. A colour goes out only where the attribute changes: A and B share one.
  EXPECT_EQ(out,
            "\x1b[0m\x1b[2J\x1b[?25l"
            "\x1b[1;1H\x1b[0;97;44mAB\x1b[0;93;46m►"
            "\x1b[2;1H\x1b[0;37;40m \x1b[0;97;44m╔\x1b[0;91;40mx"
            "\x1b[1;2H\x1b[?25h");
}

TEST(TerminalRenderer, FullFrameWithTheCursorHidden) {
  SmallScreen screen;
  std::string out;
  terminal::render_frame(nullptr, screen.view(1, 1, false), out);
  EXPECT_EQ(out.rfind("\x1b[?25h"), std::string::npos);
  EXPECT_EQ(out.substr(out.size() - 1), "x");  // the last cell ends it: nothing shows the cursor
}

TEST(TerminalRenderer, DiffedFrames) {
  struct Case {
    const char* name;
    std::vector<std::pair<int, Cell>> changes;  // cell index, new cell
    int cursor_column, cursor_row;
    bool visible;
    const char* bytes;
  };
  // Each case starts from the default screen with its cursor shown at column 2, row 1. Index 5 is
  // row 5 / 3 = 1 and column 5 % 3 = 2 from 0, hence the move to 2;3. Painting moves the
  // terminal's cursor, so it must be put back even when its place in the frame is the same.
  const Case cases[] = {
      {"nothing changed", {}, 2, 1, true, ""},
      {"one cell, cursor back where it was", {{1, {'C', 0x1F}}}, 2, 1, true,
       "\x1b[?25l\x1b[1;2H\x1b[0;97;44mC\x1b[1;2H\x1b[?25h"},
      {"two cells side by side: one cursor move", {{0, {'1', 0x1F}}, {1, {'2', 0x1F}}}, 2, 1, true,
       "\x1b[?25l\x1b[1;1H\x1b[0;97;44m12\x1b[1;2H\x1b[?25h"},
      {"colour only", {{5, {'x', 0x1C}}}, 2, 1, true,
       "\x1b[?25l\x1b[2;3H\x1b[0;91;44mx\x1b[1;2H\x1b[?25h"},
      {"cursor moved", {}, 3, 2, true, "\x1b[2;3H"},
      {"cursor hidden", {}, 2, 1, false, "\x1b[?25l"},
      {"cell changed with the cursor hidden", {{3, {'#', 0x07}}}, 2, 1, false,
       "\x1b[?25l\x1b[2;1H\x1b[0;37;40m#"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    SmallScreen before, after;
    for (const auto& [index, cell] : c.changes) after.cells[static_cast<std::size_t>(index)] = cell;
    const FrameView before_view = before.view();
    std::string out;
    terminal::render_frame(&before_view, after.view(c.cursor_column, c.cursor_row, c.visible), out);
    EXPECT_EQ(out, c.bytes);
  }
}

TEST(TerminalRenderer, CursorShownAgain) {
  SmallScreen screen;
  const FrameView hidden = screen.view(2, 1, false);
  std::string out;
  terminal::render_frame(&hidden, screen.view(3, 2, true), out);
  // The move comes before the showing, so the cursor doesn't flash at its old place.
  EXPECT_EQ(out, "\x1b[2;3H\x1b[?25h");
}

TEST(TerminalRenderer, NoticeIsWrappedToTheTerminalsWidth) {
  const struct {
    const char* name;
    int columns, rows;
    // Lines fill up word by word: at 40 columns "program" ends at 32, and " potrebuje" would make
    // it 42. The rows then cut off what is left. In the 6-column case the rest of a cut word may
    // share its line with the next word ("al je"), but a word too wide for a line starts on a new
    // one ("m", then "potreb").
    std::vector<std::string> lines;  // the rows painted, from the top
  } cases[] = {
      {"wide enough for every line", 79, 25,
       {"Terminal je maly (79x25), program potrebuje 80x25.", "Zvetsete okno; program bezi dal.",
        "The terminal is smaller than 80x25: enlarge it, the program goes on."}},
      {"40 columns, two rows", 40, 2, {"Terminal je maly (40x2), program", "potrebuje 80x25."}},
      {"30 columns", 30, 10,
       {"Terminal je maly (30x10),", "program potrebuje 80x25.", "Zvetsete okno; program bezi", "dal.",
        "The terminal is smaller than", "80x25: enlarge it, the program", "goes on."}},
      {"a word wider than the terminal is cut", 6, 8,
       {"Termin", "al je", "maly", "(6x8),", "progra", "m", "potreb", "uje"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::string out;
    terminal::render_notice(c.columns, c.rows, out);
    std::size_t row = 0;
    for (; row < c.lines.size(); ++row) {
      SCOPED_TRACE(row + 1);
      const std::string start = "\x1b[" + std::to_string(row + 1) + ";1H";
      const auto at = out.find(start);
      ASSERT_NE(at, std::string::npos);
      // A row's text runs up to the next escape sequence, or to the end of the output if none
      // follows.
      const auto end = out.find('\x1b', at + start.size());
      EXPECT_EQ(out.substr(at + start.size(), end == std::string::npos ? end : end - at - start.size()),
                c.lines[row]);
    }
    // After the loop `row` is the number of expected lines, so this looks for the first row beyond
    // them.
    EXPECT_EQ(out.find("\x1b[" + std::to_string(row + 1) + ";1H"), std::string::npos)
        << "no row beyond the notice or the terminal";
  }
}

TEST(TerminalRenderer, EnteringAndLeaving) {
  struct Case {
    const char* name;
    terminal::TerminalProfile profile;
    const char* enter;
    const char* leave;
  };
  terminal::TerminalProfile xterm;
  terminal::TerminalProfile kitty;
  kitty.focus_events = true;
  kitty.kitty_flags = 31;
  terminal::TerminalProfile console;
  console.alternate_screen = false;
  console.linux_console = true;
  // Leaving undoes what entering set. It opens with CAN (18h), which ends an escape sequence that
  // was cut off halfway. Kitty's keyboard flags are popped before the switch back from the
  // alternate screen, as each screen has a flag stack of its own. The cases copy the profiles, so
  // these must be filled in first.
  const Case cases[] = {
      {"xterm", xterm, "\x1b[?1049h\x1b[?7l\x1b[?25l\x1b[3 q",
       "\x18\x1b[0m\x1b[0 q\x1b[?7h\x1b[?25h\x1b[?1049l"},
      {"kitty", kitty, "\x1b[?1049h\x1b[?7l\x1b[?25l\x1b[3 q\x1b[?1004h\x1b[>31u",
       "\x18\x1b[0m\x1b[<u\x1b[?1004l\x1b[0 q\x1b[?7h\x1b[?25h\x1b[?1049l"},
      {"Linux console: no alternate screen, cleared on leaving", console,
       "\x1b[?7l\x1b[?25l\x1b[?2c", "\x18\x1b[0m\x1b[?0c\x1b[?7h\x1b[?25h\x1b[H\x1b[2J"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(terminal::enter_sequence(c.profile), c.enter);
    EXPECT_EQ(terminal::leave_sequence(c.profile), c.leave);
  }
}

}  // namespace
}  // namespace xy
