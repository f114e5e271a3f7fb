// The pause on the full screen, through the terminal's own keyboard: the
// space bar during a drawing run at the real pace pauses it with the
// prompt on row 23 and the carriage standing still, a key goes on, Z at a
// second pause ends the run with the report on row 24, and after K the
// report is on the terminal once more.

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <chrono>
#include <string>
#include <vector>

#include "fakes/vterm_terminal.h"

namespace xy {
namespace {

using testing::VtermTerminal;

constexpr int kBlue = 4, kCyan = 6;  // xterm palette indexes

std::string whole_screen(const VtermTerminal& terminal) {
  std::string text = "\n";
  for (int row = 1; row <= 25; ++row) text += terminal.row_text(row) + "\n";
  return text;
}

TEST(FullScreenPause, TheSpaceBarPausesARunAtTheRealPace) {
  VtermTerminal terminal{80, 25};
  ASSERT_TRUE(terminal.start({XY4140_BINARY, "--pace", "real",
                              std::string(XY4140_TEST_DATA) + "/many_steps.hpg"}));
  ASSERT_TRUE(terminal.wait_until(
      [&] {
        return terminal.row_text(20).find("Konec programu") != std::string::npos &&
               terminal.cell(15, 12).background == kCyan;
      },
      std::chrono::seconds(30)))
      << whole_screen(terminal);
  terminal.send("S");
  ASSERT_TRUE(terminal.wait_until([&] { return terminal.cell(15, 12).background == kBlue; }));

  terminal.send(" ");
  ASSERT_TRUE(terminal.wait_for_text(23, "Pauza: klavesa pokracuje, Z zrusi, R rucni ovladani"))
      << whole_screen(terminal);
  const std::string position = terminal.row_text(12) + terminal.row_text(13);
  // What the terminal shows 0.4 s on (the wait reads it all the while).
  terminal.wait_until([] { return false; }, std::chrono::milliseconds(400));
  EXPECT_EQ(terminal.row_text(12) + terminal.row_text(13), position) << "standing still";
  EXPECT_EQ(terminal.cell(15, 12).background, kBlue) << "AUTO unlit at the pause";

  terminal.send("x");
  ASSERT_TRUE(terminal.wait_until(
      [&] { return terminal.row_text(23).find("Pauza") == std::string::npos; }));
  ASSERT_TRUE(terminal.wait_until(
      [&] { return terminal.row_text(12) + terminal.row_text(13) != position; }))
      << "the run goes on";

  terminal.send(" ");
  ASSERT_TRUE(terminal.wait_for_text(23, "Pauza: klavesa pokracuje")) << whole_screen(terminal);
  terminal.send("Z");
  ASSERT_TRUE(terminal.wait_for_text(24, "Zastaveno po prikazu ")) << whole_screen(terminal);
  ASSERT_TRUE(terminal.wait_until([&] { return terminal.cell(15, 12).background == kCyan; }));
  const std::string report = terminal.row_text(24);

  terminal.send("K");
  const auto status = terminal.wait_exit();
  ASSERT_TRUE(status);
  EXPECT_TRUE(WIFEXITED(*status) && WEXITSTATUS(*status) == 0) << *status;
  // "Zastaveno po prikazu N z M" and "stopped after command N of M (byte B)".
  const auto number_behind = [](const std::string& text, const std::string& before) {
    const auto at = text.find(before);
    return at == std::string::npos ? std::string() : text.substr(at + before.size(), text.find(' ', at + before.size()) - at - before.size());
  };
  const std::string done = number_behind(report, "po prikazu ");
  ASSERT_FALSE(done.empty()) << report;
  bool told = false;
  for (int row = 1; row <= 25; ++row)
    told = told || terminal.row_text(row).find("xy4140: stopped after command " + done + " of ") !=
                       std::string::npos;
  EXPECT_TRUE(told) << whole_screen(terminal);
}

}  // namespace
}  // namespace xy
