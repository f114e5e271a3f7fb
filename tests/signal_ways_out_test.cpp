// Every signal that would end the program, sent to it on a pseudo-terminal
// (read back through libvterm) while it stands at the menu after a drawing
// run that left the pen down: the pen is lifted last in the trace, the
// terminal is put back, the SVG is complete, and the program ends by the
// signal (128 + its number in a shell). A repeated stop, as a closed
// terminal sends it, changes nothing of that.

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "fakes/files.h"
#include "fakes/vterm_terminal.h"
#include "system/signals.h"

namespace xy {
namespace {

namespace fs = std::filesystem;
using testing::VtermTerminal;

const std::string kShellOutput = "shell$ ls\r\nplot.hpg\r\nshell$ ";

bool at_menu(const VtermTerminal& terminal) {
  return terminal.row_text(20).find("Konec programu") != std::string::npos && terminal.alternate_screen();
}

void expect_restored(const VtermTerminal& terminal) {
  EXPECT_FALSE(terminal.alternate_screen());
  EXPECT_TRUE(terminal.cursor_visible());
  EXPECT_EQ(terminal.text(1, 1, 9), "shell$ ls");
  const termios modes = terminal.modes();
  EXPECT_TRUE(modes.c_lflag & ICANON);
  EXPECT_TRUE(modes.c_lflag & ECHO);
}

int hex_byte(const std::string& line) { return std::stoi(line.substr(4), nullptr, 16); }

struct Case {
  const char* name;
  int signal;      // sent first
  int repeat = 0;  // sent right after it, while the way out is under way
};


// One row: the program at the menu with the pen down, then the signal.
void run_row(const Case& c, const fs::path& folder) {
  const bool crash = system::is_crash_signal(c.signal);
  EXPECT_TRUE(crash || system::is_stop_signal(c.signal));
  const std::string trace = (folder / "plot.trace").string();
  const std::string svg = (folder / "plot.svg").string();
  fs::remove(trace);
  fs::remove(svg);
  VtermTerminal terminal{80, 25};
  terminal.show(kShellOutput);
  ASSERT_TRUE(terminal.start({XY4140_BINARY, "--pace", "none", "--trace", trace, "--svg", svg,
                              (folder / "down.hpg").string()}));
  ASSERT_TRUE(terminal.wait_until([&] { return at_menu(terminal); }));
  terminal.send("S");
  // The drawing's SVG is written when the run ends.
  ASSERT_TRUE(terminal.wait_until([&] { return testing::read_file(svg).find("points=") != std::string::npos; }));
  // Two signals of one number sent at once may arrive as one; of two
  // numbers both arrive, the lower first.
  terminal.signal(c.signal);
  if (c.repeat) terminal.signal(c.repeat);
  const auto status = terminal.wait_exit();
  ASSERT_TRUE(status) << "the program did not end";
  ASSERT_TRUE(WIFSIGNALED(*status)) << "status " << *status;
  // The program's threads may take the two at once: it ends by the one
  // noted first.
  EXPECT_TRUE(WTERMSIG(*status) == c.signal || (c.repeat && WTERMSIG(*status) == c.repeat))
      << "128 + " << c.signal << " in a shell, not " << WTERMSIG(*status);
  EXPECT_FALSE(WCOREDUMP(*status) && !crash) << "an orderly way out leaves no core";
  expect_restored(terminal);

  const std::string text = testing::read_file(trace);
  ASSERT_FALSE(text.empty());
  EXPECT_EQ(text.back(), '\n') << "the trace ends with a whole line";
  const auto lines = testing::read_lines(trace);
  ASSERT_GE(lines.size(), 2u);
  const std::string& last = lines.back();
  const std::string& before = lines[lines.size() - 2];
  ASSERT_EQ(last.substr(0, 4), "out ") << last;
  ASSERT_EQ(before.substr(0, 4), "out ") << before;
  EXPECT_EQ(hex_byte(before) & 0x04, 0x04) << "the pen was down";
  EXPECT_EQ(hex_byte(last), hex_byte(before) & ~0x04) << "the pen is lifted last";

  const std::string drawing = testing::read_file(svg);
  EXPECT_NE(drawing.find("points="), std::string::npos);
  EXPECT_EQ(drawing.substr(drawing.size() - 7), "</svg>\n") << "the SVG is complete";
  std::size_t entries = 0;
  for (const auto& entry : fs::directory_iterator(folder))
    entries += !entry.path().filename().string().starts_with("core");
  EXPECT_EQ(entries, 3u) << "the drawing, the trace and the SVG, no temporary copy";
}

TEST(SignalWaysOut, EverySignalThatWouldEndTheProgramLiftsThePenAndRestores) {
  const Case cases[] = {
      {"SIGHUP", SIGHUP},       {"SIGINT", SIGINT},     {"SIGTERM", SIGTERM},
      {"SIGQUIT", SIGQUIT},     {"SIGUSR1", SIGUSR1},   {"SIGUSR2", SIGUSR2},
      {"SIGALRM", SIGALRM},     {"SIGVTALRM", SIGVTALRM}, {"SIGPROF", SIGPROF},
      {"SIGXCPU", SIGXCPU},     {"a closed terminal's double SIGHUP", SIGHUP, SIGHUP},
      {"SIGHUP, then SIGTERM from the shell", SIGHUP, SIGTERM},
      {"Ctrl+C twice: SIGINT, then SIGINT", SIGINT, SIGINT},
      {"SIGINT, then SIGQUIT", SIGINT, SIGQUIT},
      {"a crash: SIGSEGV", SIGSEGV}, {"a crash: SIGBUS", SIGBUS}, {"a crash: SIGILL", SIGILL},
      {"a crash: SIGFPE", SIGFPE},   {"a crash: SIGABRT", SIGABRT}, {"a crash: SIGSYS", SIGSYS},
      {"a crash: SIGTRAP", SIGTRAP},
  };
  char pattern[] = "/tmp/xy4140-signals-XXXXXX";
  ASSERT_NE(::mkdtemp(pattern), nullptr);
  const fs::path folder = pattern;
  // The pen stays down at the end of the drawing.
  std::ofstream(folder / "down.hpg") << "PA40,40;PD;PA400,40;";
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    run_row(c, folder);
  }
  fs::remove_all(folder);
}

TEST(SignalWaysOut, ARepeatedStopTakesTheCrashPathOnlyWhenTheMainFlowIsStuck) {
  struct Row {
    const char* name;
    bool leaving;
    std::int64_t since_first;  // nanoseconds
    bool crash;
  };
  const Row rows[] = {
      {"half a millisecond after, the way out not begun", false, 500'000, false},
      {"a tenth of a second after", false, 100'000'000, false},
      {"a second after, still not on its way out: stuck", false, 1'000'000'000, true},
      {"a minute after, on its way out writing a large SVG", true, 60'000'000'000, false},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    EXPECT_EQ(system::repeat_takes_crash_path(row.leaving, row.since_first), row.crash);
  }
}

TEST(SignalWaysOut, EverySignalWhoseDefaultEndsTheProcessIsHandled) {
  // The signals whose default action ends the process (signal(7)); SIGPIPE
  // and SIGXFSZ are ignored, so that a write fails as a write.
  const int ending[] = {SIGHUP,  SIGINT,  SIGQUIT, SIGILL,    SIGTRAP, SIGABRT, SIGBUS,
                        SIGFPE,  SIGUSR1, SIGSEGV, SIGUSR2,   SIGALRM, SIGTERM, SIGSTKFLT,
                        SIGXCPU, SIGVTALRM, SIGPROF, SIGIO,   SIGPWR,  SIGSYS,  SIGRTMIN, SIGRTMAX};
  for (int signal : ending) {
    SCOPED_TRACE(::strsignal(signal));
    EXPECT_TRUE(system::is_stop_signal(signal) != system::is_crash_signal(signal));
  }
}

}  // namespace
}  // namespace xy
