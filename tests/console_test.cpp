// The operator console: the start-up screen, the plotter's initialization,
// file selection and the menu, driven by key scripts.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "fakes/rig.h"

#include "fakes/files.h"

namespace xy {
namespace {

// Runs start-up and the menu on `script`; true when the script was used up.
bool run_program(testing::Rig& rig, const char* argument = nullptr) {
  // The harness works by running out of keys: KeysExhausted is thrown when the program asks for a
  // key the script no longer has, so it can come from the file prompt inside start_up as well as
  // from the menu. A test that must tell the two apart checks console.at_menu.
  try {
    rig.program->start_up(argument);
    rig.program->menu_loop();
  } catch (const pc::KeysExhausted&) {
    return true;
  }
  // Reached only when menu_loop returned by itself, which K or Esc brings about.
  return false;
}

TEST(StartUp, ScreenMatchesTheGoldenText) {
  testing::Rig rig;
  // With no keys scripted the run stops at the first key asked for, so the screen compared below
  // is the one the operator first sees.
  EXPECT_TRUE(run_program(rig));
  const std::string golden = testing::read_file(XY4140_TEST_DATA "/startup_screen.txt");
  std::istringstream expected(golden);
  std::string line;
  for (int row = 1; row <= 25; ++row) {
    SCOPED_TRACE(row);
    // Row n is compared with line n of the golden file; a file with fewer than 25 lines ends the
    // test here instead of comparing a stale line.
    ASSERT_TRUE(std::getline(expected, line));
    EXPECT_EQ(rig.screen.row_text(row), line);
  }
}

TEST(StartUp, ColoursLampsAndCursor) {
  testing::Rig rig;
  run_program(rig);
  const struct {
    const char* what;
    int column, row;
    const char* colours;
  } cells[] = {
      {"frame", 1, 1, "1/15"},          {"title", 28, 3, "1/15"},
      {"AUTO lit", 15, 12, "3/15"},     {"AUTO box", 14, 11, "1/15"},
      {"RUCNE unlit", 60, 12, "1/15"},  {"menu key I", 10, 14, "1/12"},
      {"menu text", 11, 14, "1/15"},    {"menu key K", 10, 20, "1/12"},
      {"menu key Z", 10, 17, "1/12"},   {"up box", 62, 15, "1/15"},
      {"position", 47, 12, "1/15"},
  };
  for (const auto& cell : cells) {
    SCOPED_TRACE(cell.what);
    EXPECT_EQ(testing::colours_at(rig.screen, cell.column, cell.row), cell.colours);
  }
  EXPECT_FALSE(rig.screen.snapshot().cursor_visible);
  // 3 is ETX, the character that ends an HP-GL label unless another is chosen.
  EXPECT_EQ(rig.state().label_term, 3);
}

TEST(Initialization, PenUpThen1900StepsOfY) {
  testing::Rig rig;
  // The pen starts in a state other than up, so the 'U' checked at the end is the work of the
  // initialization.
  rig.program->interpreter.set_pen(4);
  rig.program->driver.set_step_delay(7000);  // as a VS would have left it
  // Drops what set_pen sent, so that trace index 0 is the initialization's own first output.
  rig.port.events.clear();
  rig.program->initialize_plotter();
  const auto trace = rig.port.trace();
  // Pen up takes 2 entries, each of the 1900 steps takes 4, and the closing move takes 2: 7604 in
  // all.
  ASSERT_EQ(trace.size(), 2u + 1900u * 4u + 2u);
  EXPECT_EQ(trace[0], "out 00");
  EXPECT_EQ(trace[1], "wait 18000");
  for (int i = 0; i < 1900; ++i) {
    // Step i fills entries 2 + 4i to 5 + 4i, so the last one, i = 1899, ends at entry 7601 and
    // leaves 7602 and 7603 to the closing move. The wait of 4000 comes before the pulse and shows
    // that the delay of 7000 set above was replaced before the first step.
    const auto at = static_cast<std::size_t>(2 + i * 4);
    ASSERT_EQ(trace[at], "out 00") << i;
    ASSERT_EQ(trace[at + 1], "wait 4000") << i;
    ASSERT_EQ(trace[at + 2], "out 08") << i;
    ASSERT_EQ(trace[at + 3], "out 00") << i;
  }
  // The closing move to (0, 0) has length zero: pen line rewritten, pen wait.
  EXPECT_EQ(trace[trace.size() - 2], "out 00");
  EXPECT_EQ(trace.back(), "wait 18000");
  EXPECT_EQ(rig.state().pen_state, 'U');
  // The 1900 steps do not stay in the position: the place where they end becomes the new zero.
  EXPECT_EQ(rig.program->driver.state().drv_y, 0);
  EXPECT_EQ(rig.program->driver.settings().step_delay, 4000);
  // 0x378 is the customary base address of a PC's first parallel port.
  EXPECT_EQ(rig.program->driver.settings().lpt_port, 0x378);
  EXPECT_EQ(testing::cells_at(rig.screen, 40, 12, 8), "x=     0");
  EXPECT_EQ(testing::cells_at(rig.screen, 40, 13, 8), "y=     0");
  // Row 23 also carries the wrong-name message; nothing may be left on it once the initialization
  // is done.
  EXPECT_EQ(testing::cells_at(rig.screen, 10, 23, 25), std::string(25, ' '));
  EXPECT_EQ(testing::colours_at(rig.screen, 15, 12), "3/15");
}

TEST(Initialization, KeepsModeAndCharacterSize) {
  testing::Rig rig;
  rig.state().plot_mode = 'R';
  // 5 and 6 differ from each other and from the 3 and 3 of HP-GL's default size, so both a reset
  // and a swap of the factors would show.
  rig.program->driver.drv_set_char_matrix(5, 0, 0, 6);
  rig.program->initialize_plotter();
  EXPECT_EQ(rig.state().plot_mode, 'R');
  EXPECT_EQ(rig.program->driver.state().m11, 5);
  EXPECT_EQ(rig.program->driver.state().m22, 6);
}

// Typed names are relative: these run in a folder of their own holding
// PLOT.hpg, PLOT.TXT and "PLOT.".
class TypedNames : public ::testing::Test {
 protected:
  void SetUp() override {
    // A folder of each test's own: ctest runs the tests side by side.
    std::string pattern = ::testing::TempDir() + "xy4140_names_XXXXXX";
    // mkdtemp writes the generated name over the X's in place, so it needs the string's own
    // writable buffer, and the pattern is the folder's real name only afterwards.
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    folder_ = pattern;
    // The dot in the folder's name keeps ".hpg" from being added, so typing it really tries to
    // open a folder.
    std::filesystem::create_directories(folder_ + "/FOLDER.D");
    for (const char* name : {"PLOT.hpg", "PLOT.TXT", "PLOT."})
      std::ofstream(folder_ + "/" + name) << "PA4,4;";
    // The working directory belongs to the whole process: it is saved before the change so that
    // TearDown can put it back for the tests that follow.
    previous_ = std::filesystem::current_path();
    std::filesystem::current_path(folder_);
  }
  void TearDown() override {
    // Leaves the folder before deleting it, so that the process is never left in a directory that
    // no longer exists.
    std::filesystem::current_path(previous_);
    std::filesystem::remove_all(folder_);
  }
  std::string folder_;
  std::filesystem::path previous_;
};

TEST_F(TypedNames, DefaultExtensionOnlyWithoutADot) {
  const struct {
    const char* script;
    const char* opened;
  } cases[] = {
      {"JPLOT<Enter>K", "PLOT.hpg"}, {"JPLOT.TXT<Enter>K", "PLOT.TXT"}, {"JPLOT.<Enter>K", "PLOT."}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.script);
    testing::Rig rig(c.script);
    EXPECT_FALSE(run_program(rig));
    EXPECT_TRUE(rig.program->plot_file.is_open());
    EXPECT_EQ(rig.program->console.file_name, c.opened);
    // The name is padded and cut to the field's 12 cells: "PLOT.hpg" must be followed by 4 blanks,
    // which also catches remains of earlier text.
    EXPECT_EQ(testing::cells_at(rig.screen, 25, 8, 12), (std::string(c.opened) + "            ").substr(0, 12));
    EXPECT_EQ(testing::colours_at(rig.screen, 25, 8), "1/15");
  }
}

TEST_F(TypedNames, WrongNamesAskAgainUntilOneOpens) {
  // The command-line name does not open; then a folder, then an empty
  // entry (".hpg"), then a name that opens.
  testing::Rig rig("FOLDER.D<Enter><Enter>");
  // NOSUCH fails first and start-up asks for a name; FOLDER.D and the bare Enter fail in turn, and
  // the script runs out at the next prompt. No J is needed because the menu has not been reached.
  EXPECT_TRUE(run_program(rig, "NOSUCH"));
  EXPECT_EQ(testing::cells_at(rig.screen, 10, 23, 20), "Chybny nazev souboru");
  EXPECT_EQ(testing::colours_at(rig.screen, 25, 8), "3/15") << "the field opens again, cyan";
  EXPECT_EQ(testing::cells_at(rig.screen, 25, 8, 12), "            ") << "and blank";
  EXPECT_TRUE(rig.screen.snapshot().cursor_visible);
  EXPECT_FALSE(rig.program->plot_file.is_open());
  EXPECT_FALSE(rig.program->console.at_menu) << "the menu is not reached";

  // PLOT and Enter answer start-up's own prompt, and only K reaches the menu. The name that opens
  // must also erase the message on row 23.
  testing::Rig good("PLOT<Enter>K");
  EXPECT_FALSE(run_program(good, "NOSUCH"));
  EXPECT_EQ(testing::cells_at(good.screen, 10, 23, 20), std::string(20, ' '));
  EXPECT_EQ(testing::cells_at(good.screen, 25, 8, 12), "PLOT.hpg    ");
  EXPECT_TRUE(good.program->plot_file.is_open());
}

TEST_F(TypedNames, PathsOpenWithTheExtensionAdded) {
  // A relative path lands in the folder SetUp made current, so TearDown removes it with the rest.
  std::filesystem::create_directories("examples");
  std::ofstream("examples/font-specimen.hpg") << "PA4,4;";
  const struct {
    const char* script;
    const char* opened;
  } cases[] = {
      {"Jexamples/font-specimen<Enter>K", "examples/font-specimen.hpg"},
      {"J./examples/font-specimen<Enter>K", "./examples/font-specimen.hpg"},
      {"Jexamples/../PLOT<Enter>K", "examples/../PLOT.hpg"},
      {"Jexamples/font-specimen.hpg<Enter>K", "examples/font-specimen.hpg"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.script);
    testing::Rig rig(c.script);
    EXPECT_FALSE(run_program(rig));
    EXPECT_TRUE(rig.program->plot_file.is_open());
    // The name is kept as typed apart from the extension: "./" and ".." are not resolved, and
    // their dots do not count as an extension.
    EXPECT_EQ(rig.program->console.file_name, c.opened);
  }
}

TEST_F(TypedNames, OpeningAFileErasesTheNoFileNotice) {
  // S with no file open puts up the notice on row 21; the J that follows must clear both the text
  // and its flag.
  testing::Rig rig("SJPLOT<Enter>K");
  EXPECT_FALSE(run_program(rig));
  EXPECT_EQ(testing::cells_at(rig.screen, 10, 21, 32), std::string(32, ' '));
  EXPECT_FALSE(rig.program->console.no_file_notice);
}

TEST_F(TypedNames, LongNamesAreHeldWhole) {
  std::ofstream("ABCDEFGHIJKL.hpg") << "PA4,4;";
  testing::Rig rig("JABCDEFGHIJKL<Enter>K");
  EXPECT_FALSE(run_program(rig));
  EXPECT_EQ(rig.program->console.file_name, "ABCDEFGHIJKL.hpg");
  // Checks 14 cells, two beyond the field, so a name of 16 characters that spilled over its end
  // would show.
  EXPECT_EQ(testing::cells_at(rig.screen, 25, 8, 14), "ABCDEFGHIJKL  ") << "the field shows 12 cells";
}

TEST(FileSelection, WithoutAFileTheRunFindsNoInput) {
  testing::Rig rig("SK");
  EXPECT_FALSE(run_program(rig));
  EXPECT_EQ(rig.program->report.counters.commands, 0u);
  EXPECT_EQ(testing::colours_at(rig.screen, 15, 12), "3/15");
}

TEST(LineInput, EditingKeys) {
  const std::string longest(255, 'n');
  const struct {
    const char* name;
    std::string script;
    std::string stored;
  } cases[] = {
      {"a thirteenth character is kept", "ABCDEFGHIJKLM<Enter>", "ABCDEFGHIJKLM"},
      {"the path of an example fits", "examples/arcs<Enter>", "examples/arcs"},
      {"255 characters are kept", longest + "<Enter>", longest},
      {"the 256th character is refused", longest + "XY<Enter>", longest},
      {"backspace after the 256th refused takes the 255th", longest + "X<Bksp><Enter>",
       longest.substr(0, 254)},
      {"backspace takes one back", "AB<Bksp>C<Enter>", "AC"},
      {"left arrow takes one back", "AB<Left>C<Enter>", "AC"},
      {"backspace on empty does nothing", "<Bksp><Left>A<Enter>", "A"},
      {"Esc is stored", "A<Esc>B<Enter>", "A\x1b" "B"},
      {"other keys without a character ignored", "A<Up><PgDn>B<Enter>", "AB"},
      {"Ctrl+J (a line feed) ignored", "A<Ctrl+j>B<Enter>", "AB"},
      {"Tab ignored", "A<Tab>B<Enter>", "AB"},
      {"Ctrl+A and Ctrl+G ignored", "<Ctrl+a>A<Ctrl+g><Enter>", "A"},
      {"Ctrl+H is a backspace", "AB<Ctrl+h><Enter>", "A"},
      {"Ctrl+M is an Enter", "AB<Ctrl+m>C<Enter>", "AB"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    testing::Rig rig(c.script);
    // Calls line input directly, without the file opening around it, so the stored name is the raw
    // text with no ".hpg" added.
    rig.program->edit_file_name();
    EXPECT_EQ(rig.program->console.file_name, c.stored);
    EXPECT_FALSE(rig.screen.snapshot().cursor_visible);
    // The expected field is the first 12 characters, blank-padded, and then two blank cells beyond
    // it: a 13-letter entry ending in M shows only as far as L.
    std::string shown = (c.stored + std::string(14, ' ')).substr(0, 12) + "  ";
    std::replace(shown.begin(), shown.end(), '\x1b', '?');  // cells_at's mark for a control code
    EXPECT_EQ(testing::cells_at(rig.screen, 25, 8, 14), shown)
        << "the field shows the name's first 12 characters once it is entered";
  }
}

// The field while a name is typed: the script runs out inside line input,
// so the screen is the one the operator sees at that key.
TEST(LineInput, TheFieldScrollsToShowTheEndOfWhatIsTyped) {
  const struct {
    const char* name;
    const char* script;
    const char* field;  // cells 25 to 36 of row 8
    int cursor_column;
  } cases[] = {
      {"empty", "", "            ", 25},
      {"a short name is echoed in place", "PLOT", "PLOT        ", 29},
      {"twelve fill the field", "ABCDEFGHIJKL", "ABCDEFGHIJKL", 37},
      {"the thirteenth scrolls it by one", "ABCDEFGHIJKLM", "BCDEFGHIJKLM", 37},
      {"a path shows its end", "examples/font-specimen", "ont-specimen", 37},
      {"backspace scrolls back", "ABCDEFGHIJKLMNOP<Bksp><Bksp>", "CDEFGHIJKLMN", 37},
      {"back to twelve and below", "ABCDEFGHIJKLM<Bksp><Bksp>", "ABCDEFGHIJK ", 36},
      {"ignored control keys leave the field alone", "AB<Ctrl+j><Tab>C", "ABC         ", 28},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    testing::Rig rig(c.script);
    // No script here holds an Enter, so input never finishes and the throw leaves the half-typed
    // field on the screen.
    EXPECT_THROW(rig.program->edit_file_name(), pc::KeysExhausted);
    EXPECT_EQ(testing::cells_at(rig.screen, 25, 8, 12), c.field);
    EXPECT_EQ(testing::colours_at(rig.screen, 36, 8), "3/15") << "the field is cyan";
    EXPECT_EQ(testing::cells_at(rig.screen, 37, 8, 4), "    ") << "nothing beyond the field";
    // The cursor stands at column 25 plus the number of characters shown: 4 give 29, and 12 or
    // more give 37, one past the field's last cell.
    EXPECT_EQ(rig.screen.snapshot().cursor_column, c.cursor_column);
    EXPECT_EQ(rig.screen.snapshot().cursor_row, 8);
  }
}

TEST(FileSelection, DefaultExtensionLooksAtTheLastPartOfTheName) {
  const struct {
    const char* name;
    const char* opened;
  } cases[] = {
      {"PLOT", "PLOT.hpg"},
      {"PLOT.TXT", "PLOT.TXT"},
      {"PLOT.", "PLOT."},
      {"./examples/house", "./examples/house.hpg"},
      {"../plots/house", "../plots/house.hpg"},
      {"examples/house.hpg", "examples/house.hpg"},
      {"drawings.d/house", "drawings.d/house.hpg"},
      {"/home/op/house", "/home/op/house.hpg"},
      {".hidden", ".hidden"},
      {"examples/", "examples/"},
      {"", ".hpg"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Only the text after the last slash is searched for a dot, so "drawings.d/house" still gets
    // ".hpg". A name that ends in a slash stays as it is, although a wholly empty one becomes
    // ".hpg".
    EXPECT_EQ(console::with_default_extension(c.name), c.opened);
  }
}

TEST(FileSelection, SWithoutAFileSaysSoOnRow21) {
  testing::Rig rig("SK");
  EXPECT_FALSE(run_program(rig));
  EXPECT_EQ(testing::cells_at(rig.screen, 10, 21, 32), "Neni otevren zadny soubor       ");
  EXPECT_EQ(testing::colours_at(rig.screen, 10, 21), "1/15");
  EXPECT_EQ(rig.program->report.counters.commands, 0u);

  // The same keys with a drawing already open: the notice depends on the missing file and not on S
  // itself.
  testing::Rig with_file("SK");
  with_file.open_drawing("PA4,4;");
  EXPECT_FALSE(run_program(with_file));
  EXPECT_EQ(testing::cells_at(with_file.screen, 10, 21, 32), std::string(32, ' '))
      << "a drawing run over an open file says nothing";
}

TEST(Menu, KeysAndTheWayOut) {
  const struct {
    const char* name;
    const char* script;
    bool used_up;  // the script ran out at the menu (no K or Esc)
  } cases[] = {
      {"K leaves", "K", false},       {"k leaves", "k", false},
      {"Esc leaves", "<Esc>", false}, {"Z does nothing", "Z", true},
      {"arrows do nothing", "<Up><Tab>x", true},
      {"R and T return to the menu", "R<Esc>T", true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    testing::Rig rig(c.script);
    // In "R<Esc>T" the Esc must be used up by what R started; taken by the menu, it would leave
    // the program and the result would be false.
    EXPECT_EQ(run_program(rig), c.used_up);
    // An implication: if the script ran out, it must have done so at the menu. Cases that left the
    // menu pass without a check of the flag.
    EXPECT_TRUE(rig.program->console.at_menu || !c.used_up);
  }
}

TEST(Menu, ShutDownLeavesABlankGreyScreen) {
  testing::Rig rig("K");
  run_program(rig);
  // run_program stops when the menu loop ends, so the clearing of the screen has to be asked for
  // separately.
  rig.program->shut_down();
  for (int row = 1; row <= 25; ++row)
    for (int column = 1; column <= 80; ++column) {
      ASSERT_EQ(rig.screen.at(column, row).character, ' ');
      // 0x07 is the PC text attribute for light grey on black.
      ASSERT_EQ(rig.screen.at(column, row).attribute, 0x07);
    }
  // The cursor is hidden while the menu is up, so the way out has to show it again.
  EXPECT_TRUE(rig.screen.snapshot().cursor_visible);
}

TEST(Menu, InitializationAgainOnI) {
  testing::Rig rig("IK");
  run_program(rig);
  std::size_t steps = 0;
  for (const auto& pulse : rig.port.pulses()) steps += pulse == "Y-";
  EXPECT_EQ(steps, 3800u);
}

}  // namespace
}  // namespace xy
