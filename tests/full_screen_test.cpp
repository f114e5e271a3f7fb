// The full screen on a pseudo-terminal read back through libvterm: the
// start-up screen cell for cell with its colours, a drawing run, the
// file-name prompt, a terminal too small, a suspend, and the terminal put
// back on every way out.

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <csignal>
#include <string>
#include <vector>

#include "console/program.h"
#include "fakes/vterm_terminal.h"

namespace xy {

using testing::VtermTerminal;

// The string literals join at compile time, so XY4140_VERSION must itself be a literal. The golden
// row pads the result with a fixed number of blanks: a version of another length moves the right
// border and the row no longer matches.
#define VERSION_LINE "verze " XY4140_VERSION " pro Linux"

// xterm palette indexes of the colours the program uses.
constexpr int kBlue = 4, kCyan = 6, kLightRed = 9, kWhite = 15;

// Put on the main screen before the program starts. expect_restored looks for its first two lines
// in rows 1 and 2, so the two must change together.
const std::string kShellOutput = "shell$ ls\r\nplot.hpg\r\nshell$ ";

std::string data_file(const char* name) { return std::string(XY4140_TEST_DATA) + "/" + name; }

// The start-up paints the menu and lights AUTO before the plotter's
// initialization, which puts the lamp out, shows the position and lights it
// again: the lamp lit with the position shown is the menu after all of it.
bool at_menu(const VtermTerminal& terminal) {
  // cell() takes the column first, then the row: (15, 12) is the A of AUTO. The alternate screen
  // is asked for too, so a main screen put back by a suspend or an exit cannot pass as the menu.
  return terminal.row_text(20).find("Konec programu") != std::string::npos &&
         terminal.row_text(13).find("y=") != std::string::npos &&
         terminal.cell(15, 12).background == kCyan && terminal.alternate_screen();
}

// Starts the program without waiting for the menu, for the runs that come up with a prompt, a
// notice or a slow start-up instead. A fatal assertion in here returns from the helper only, not
// from the calling test.
void start(VtermTerminal& terminal, std::vector<std::string> arguments,
           const std::string& directory = "") {
  arguments.insert(arguments.begin(), XY4140_BINARY);
  // Must come before the program starts: it is the picture that has to be back once the program
  // leaves the alternate screen.
  terminal.show(kShellOutput);
  ASSERT_TRUE(terminal.start(arguments, "xterm-256color", directory));
}

std::string screen_of(const VtermTerminal& terminal) {
  // The leading newline puts row 1 on a line of its own in the failure message, so the rows stay
  // aligned.
  std::string text = "\n";
  for (int row = 1; row <= 25; ++row) text += terminal.row_text(row) + "\n";
  return text;
}

void start_at_menu(VtermTerminal& terminal, std::vector<std::string> arguments) {
  start(terminal, std::move(arguments));
  ASSERT_TRUE(terminal.wait_until([&] { return at_menu(terminal); })) << screen_of(terminal);
}

// The terminal as the shell had it: the main screen with its output, the
// cursor shown, the line discipline cooked again.
void expect_restored(const VtermTerminal& terminal) {
  // Holds while the program is merely stopped as well as after its end, so the suspend test uses
  // it in both places.
  EXPECT_FALSE(terminal.alternate_screen());
  EXPECT_TRUE(terminal.cursor_visible());
  EXPECT_EQ(terminal.text(1, 1, 9), "shell$ ls");
  EXPECT_EQ(terminal.text(1, 2, 8), "plot.hpg");
  const termios modes = terminal.modes();
  // The five flags are among those cfmakeraw clears. With one left off, the shell would lose line
  // input, the echo, Ctrl+C as a signal, Enter as a newline, or the carriage return at line ends.
  EXPECT_TRUE(modes.c_lflag & ICANON);
  EXPECT_TRUE(modes.c_lflag & ECHO);
  EXPECT_TRUE(modes.c_lflag & ISIG);
  EXPECT_TRUE(modes.c_iflag & ICRNL);
  EXPECT_TRUE(modes.c_oflag & OPOST);
}

// An exit_signal of 0 asks for a normal exit with status 0. Any other value asks for death by that
// very signal, so a program that catches it, cleans up and then calls exit() fails here.
void expect_exit(VtermTerminal& terminal, int exit_signal) {
  const auto status = terminal.wait_exit();
  ASSERT_TRUE(status) << "the program did not end";
  if (exit_signal == 0) {
    EXPECT_TRUE(WIFEXITED(*status) && WEXITSTATUS(*status) == 0) << *status;
  } else {
    // WTERMSIG means something only after WIFSIGNALED holds, hence the fatal assertion first.
    ASSERT_TRUE(WIFSIGNALED(*status)) << *status;
    EXPECT_EQ(WTERMSIG(*status), exit_signal);
  }
}

// Gives each test a fresh 80 by 25 terminal, the size the screen needs. The members only pass it
// on to the free functions, which the tests with another size or with one terminal per case call
// directly.
class FullScreen : public ::testing::Test {
 protected:
  void start(std::vector<std::string> arguments, const std::string& directory = "") {
    // The qualification is needed: inside the class the member start hides the free one.
    xy::start(terminal, std::move(arguments), directory);
  }
  void start_at_menu(std::vector<std::string> arguments) {
    xy::start_at_menu(terminal, std::move(arguments));
  }
  std::string screen() const { return screen_of(terminal); }

  VtermTerminal terminal{80, 25};
};

TEST_F(FullScreen, StartUpScreenCellForCell) {
  start_at_menu({"--pace", "none"});
  // One string per row, held from index 0 while the terminal counts rows from 1. The frame
  // characters take several bytes in UTF-8 but one cell each, so the strings are longer than 80
  // bytes.
  const char* golden[25] = {
      "╔══════════════════════════════════════════════════════════════════════════════╗",
      "║                                                                              ║",
      "║                          PROGRAM OVLADANI PLOTRU                             ║",
      "║                                  XY 4140                                     ║",
      "║                             " VERSION_LINE "                              ║",
      "║                                                                              ║",
      "║                                                                              ║",
      "║        Nazev souboru:                                                        ║",
      "║                                                                              ║",
      "║                                                                              ║",
      "║            ┌────┐                                       ┌─────┐              ║",
      "║            │AUTO│                    x=     0           │RUCNE│              ║",
      "║            └────┘                    y=     0           └─────┘              ║",
      "║        Inicializace                                      ┌───┐ ┌───┐         ║",
      "║        Jmeno souboru                                     │ ▲ │ │ U │         ║",
      "║        Start kresleni                                    └───┘ └───┘         ║",
      "║        Zrus kresleni                               ┌───┐       ┌───┐         ║",
      "║        Rucni ovladani                              │ ◄ │       │ ► │         ║",
      "║        Tisk textu                                  └───┘       └───┘         ║",
      "║        Konec programu                                    ┌───┐ ┌───┐         ║",
      "║                                                          │ ▼ │ │ D │         ║",
      "║                                                          └───┘ └───┘         ║",
      "║                                                                              ║",
      "║                                                                              ║",
      "╚══════════════════════════════════════════════════════════════════════════════╝",
  };
  for (int row = 1; row <= 25; ++row) {
    SCOPED_TRACE(::testing::Message() << "row " << row);
    EXPECT_EQ(terminal.row_text(row), golden[row - 1]);
    for (int column = 1; column <= 80; ++column) {
      SCOPED_TRACE(::testing::Message() << "column " << column);
      // Only the four letters are lit; the frame around them, columns 14 and 19, stays blue.
      const bool auto_lamp = row == 12 && column >= 15 && column <= 18;
      const bool menu_key = column == 10 && row >= 14 && row <= 20;
      const auto cell = terminal.cell(column, row);
      // Blank cells are checked as well, so a stray colour shows even where no character stands.
      EXPECT_EQ(cell.foreground, menu_key ? kLightRed : kWhite);
      EXPECT_EQ(cell.background, auto_lamp ? kCyan : kBlue);
    }
  }
  EXPECT_FALSE(terminal.cursor_visible());
  terminal.send("K");
  expect_exit(terminal, 0);
  expect_restored(terminal);
}

TEST_F(FullScreen, DrawingRunShowsThePosition) {
  start_at_menu({"--pace", "none", data_file("position.hpg")});
  terminal.send("S");
  EXPECT_TRUE(terminal.wait_for_text(12, "x=   100")) << screen();
  EXPECT_TRUE(terminal.wait_for_text(13, "y=   200")) << screen();
  // The wait finds the text anywhere in the row; this pins it to column 40, with the number
  // right-aligned in six cells behind "x=".
  EXPECT_EQ(terminal.text(40, 12, 8), "x=   100");
  terminal.send("\x1b");
  expect_exit(terminal, 0);
  expect_restored(terminal);
}

TEST_F(FullScreen, FileNamePromptAfterANameThatDoesNotOpen) {
  // The test data is the working directory because the name typed further down has no path. The
  // menu is not waited for, as the prompt comes up in its place.
  start({"--pace", "none", "nosuch"}, XY4140_TEST_DATA);
  ASSERT_TRUE(terminal.wait_for_text(23, "Chybny nazev souboru")) << screen();
  EXPECT_EQ(terminal.text(10, 23, 20), "Chybny nazev souboru");
  // The input field is 12 cells, columns 25 to 36, just enough for "position.hpg"; the cells on
  // either side must keep the blue.
  for (int column = 25; column <= 36; ++column) {
    SCOPED_TRACE(column);
    EXPECT_EQ(terminal.cell(column, 8).background, kCyan);
    EXPECT_EQ(terminal.cell(column, 8).character, U' ');
  }
  EXPECT_EQ(terminal.cell(24, 8).background, kBlue);
  EXPECT_EQ(terminal.cell(37, 8).background, kBlue);
  EXPECT_TRUE(terminal.cursor_visible());
  EXPECT_EQ(terminal.cursor_column(), 25);
  EXPECT_EQ(terminal.cursor_row(), 8);
  EXPECT_EQ(terminal.cursor_shape(), VTERM_PROP_CURSORSHAPE_UNDERLINE);

  // One letter short and without Enter, so the field can be looked at while the input is still
  // open.
  terminal.send("positio");
  EXPECT_TRUE(terminal.wait_for_text(8, "positio")) << screen();
  EXPECT_EQ(terminal.cell(25, 8).background, kCyan);  // typed white on cyan
  terminal.send("n\r");
  // "position" was typed and "position.hpg" is shown: the extension is added by the program. The
  // name and the cleared message are awaited together, since they need not reach the terminal in
  // one piece.
  EXPECT_TRUE(terminal.wait_until([&] {
    return terminal.row_text(8).find("position.hpg") != std::string::npos &&
           terminal.row_text(23).find("Chybny") == std::string::npos;
  })) << screen();
  EXPECT_EQ(terminal.cell(25, 8).background, kBlue);
  EXPECT_FALSE(terminal.cursor_visible());
  // The lower-case letter works like the K of the other tests.
  terminal.send("k");
  expect_exit(terminal, 0);
  expect_restored(terminal);
}

TEST(FullScreenWaysOut, EveryWayOutRestoresTheTerminal) {
  // A case either types keys or sends a signal; the unused one is null or 0 and is skipped in the
  // loop.
  struct Case {
    const char* name;
    const char* keys;  // typed, or
    int signal;        // sent
    int exit_signal;   // 0: exit status 0
  };
  // Ctrl+C arrives as a typed byte yet must end the program as SIGINT does. SIGSEGV and SIGABRT
  // are sent from outside, and the program must put the terminal back and still die of the same
  // signal.
  const Case cases[] = {
      {"K", "K", 0, 0},
      {"Esc", "\x1b", 0, 0},
      {"Ctrl+C, the emergency stop", "\x03", 0, SIGINT},
      {"SIGTERM", nullptr, SIGTERM, SIGTERM},
      {"SIGINT", nullptr, SIGINT, SIGINT},
      {"SIGHUP", nullptr, SIGHUP, SIGHUP},
      {"SIGQUIT", nullptr, SIGQUIT, SIGQUIT},
      {"a crash (SIGSEGV)", nullptr, SIGSEGV, SIGSEGV},
      {"an abort", nullptr, SIGABRT, SIGABRT},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    VtermTerminal terminal{80, 25};
    start_at_menu(terminal, {"--pace", "none"});
    if (c.keys) terminal.send(c.keys);
    if (c.signal) terminal.signal(c.signal);
    expect_exit(terminal, c.exit_signal);
    expect_restored(terminal);
  }
}

TEST(FullScreenReport, LeavingPrintsTheWholeSessionStartUpIncluded) {
  // The start-up's 1900 steps of Y are 0:00:06 of plotting time; the house
  // drawing alone is 0:01:06 (its batch summary).
  struct Case {
    const char* name;
    bool draw_the_house;
    const char* plotting_time;
    const char* bounds;
  };
  // Start-up moves count as plotting time but not towards the bounds, hence "none" in the first
  // case. The times are whole seconds, so the parts need not add up exactly: 6 s and 66 s make
  // 0:01:12, the session 0:01:13.
  const Case cases[] = {
      {"left at once", false, "plotting time: 0:00:06", "bounds: none"},
      {"left after drawing the house", true, "plotting time: 0:01:13",
       "bounds: X 0.0 to 150.0 mm, Y 0.0 to 100.0 mm"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    VtermTerminal terminal{80, 25};
    start_at_menu(terminal, {"--pace", "none", std::string(XY4140_EXAMPLES) + "/house.hpg"});
    if (c.draw_the_house) {
      terminal.send("S");
      ASSERT_TRUE(terminal.wait_for_text(23, "Je nutne vlozit pero")) << screen_of(terminal);
      terminal.send("x");
      // The prompt gone and AUTO lit again together mark the end of the run; K is sent only after
      // that.
      ASSERT_TRUE(terminal.wait_until([&] {
        return terminal.row_text(23).find("Je nutne") == std::string::npos && at_menu(terminal);
      })) << screen_of(terminal);
      ASSERT_TRUE(terminal.wait_for_text(12, "x=     0")) << screen_of(terminal);
    }
    terminal.send("K");
    expect_exit(terminal, 0);
    expect_restored(terminal);
    // The report lies below the shell's lines, which expect_restored has just found untouched, so
    // it is searched for over all rows.
    std::string shown;
    for (int row = 1; row <= 25; ++row) shown += terminal.row_text(row) + "\n";
    EXPECT_NE(shown.find(c.plotting_time), std::string::npos) << shown;
    EXPECT_NE(shown.find(c.bounds), std::string::npos) << shown;
    EXPECT_NE(shown.find("steps lost: X 0, Y 0"), std::string::npos) << shown;
  }
}

TEST_F(FullScreen, StopDuringADrawingRunAtRealPace) {
  // Thousands of one-step moves at the real pace take seconds; the stop is
  // acted on long before.
  start({"--pace", "real", data_file("many_steps.hpg")});
  // The start-up moves run at the real pace too, about 6 s of them, so the wait gets its own long
  // limit instead of start_at_menu.
  ASSERT_TRUE(terminal.wait_until([&] { return at_menu(terminal); }, std::chrono::seconds(30)))
      << screen();
  terminal.send("S");
  ASSERT_TRUE(terminal.wait_for_text(12, "x=    ")) << screen();
  // AUTO going dark shows that the run has begun. A signal sent earlier would only test the way
  // out from the menu.
  ASSERT_TRUE(terminal.wait_until([&] { return terminal.cell(15, 12).background == kBlue; }));
  terminal.signal(SIGINT);
  const auto status = terminal.wait_exit(std::chrono::seconds(3));
  ASSERT_TRUE(status) << "not stopped within 3 s";
  EXPECT_TRUE(WIFSIGNALED(*status) && WTERMSIG(*status) == SIGINT);
  expect_restored(terminal);
}

TEST(FullScreenSize, ATooSmallTerminalShowsANoticeUntilItGrows) {
  VtermTerminal terminal{60, 20};
  start(terminal, {"--pace", "none"});
  ASSERT_TRUE(terminal.wait_for_text(1, "(60x20)")) << screen_of(terminal);
  EXPECT_NE(terminal.row_text(1).find("80x25"), std::string::npos);
  // Larger than needed both ways: the screen stays at the top left corner and is not centred, as
  // the checks of row 3 and of cell (1, 1) show.
  terminal.resize(100, 30);
  ASSERT_TRUE(terminal.wait_until([&] { return at_menu(terminal); })) << screen_of(terminal);
  EXPECT_NE(terminal.row_text(3).find("PROGRAM OVLADANI PLOTRU"), std::string::npos);
  EXPECT_EQ(terminal.text(1, 1, 3), "╔══");
  // Only the width falls short now, which is enough to bring the notice back, and K must work from
  // there too.
  terminal.resize(70, 25);
  ASSERT_TRUE(terminal.wait_for_text(1, "(70x25)")) << screen_of(terminal);
  terminal.send("K");
  expect_exit(terminal, 0);
}

TEST_F(FullScreen, SuspendRestoresTheTerminalAndContinueRepaints) {
  start_at_menu({"--pace", "none"});
  terminal.signal(SIGTSTP);
  // The shell takes over while the program is stopped, so the terminal has to be restored before
  // the stop, not just at the exit.
  ASSERT_TRUE(terminal.wait_stopped());
  expect_restored(terminal);
  terminal.signal(SIGCONT);
  ASSERT_TRUE(terminal.wait_running());
  // The main screen was found in place during the stop, so at_menu can hold only after the program
  // has entered the alternate screen again and repainted.
  ASSERT_TRUE(terminal.wait_until([&] { return at_menu(terminal); })) << screen();
  EXPECT_NE(terminal.row_text(3).find("PROGRAM OVLADANI PLOTRU"), std::string::npos);
  EXPECT_FALSE(terminal.cursor_visible());
  terminal.send("K");
  expect_exit(terminal, 0);
  expect_restored(terminal);
}
}  // namespace xy
