// Manual control end to end: the program run with a key script, its port
// trace and its screen read back from the files it wrote.

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace xy {
namespace {

using Lines = std::vector<std::string>;

std::string temporary_directory() {
  std::string pattern = ::testing::TempDir() + "xy4140_manual_XXXXXX";
  if (!mkdtemp(pattern.data())) ADD_FAILURE() << "cannot create " << pattern;
  return pattern;
}

Lines lines_of(const std::string& path) {
  std::ifstream in(path);
  EXPECT_TRUE(in) << "cannot read " << path;
  Lines lines;
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// Runs the program with `arguments` (already quoted for the shell); its exit status.
int run(const std::string& arguments) {
  const std::string command = std::string(XY4140_BINARY) + " " + arguments + " </dev/null";
  const int status = std::system(command.c_str());
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// One jog step: the step byte, no delay, the strobe, the step byte again.
Lines pulse(const char* byte, const char* strobed, int count) {
  Lines lines;
  for (int i = 0; i < count; ++i)
    lines.insert(lines.end(), {std::string("out ") + byte, "wait 0", std::string("out ") + strobed,
                               std::string("out ") + byte});
  return lines;
}

TEST(ManualControlRun, AScriptedJogWritesItsPulsesAndShowsThePosition) {
  const std::string directory = temporary_directory();
  const std::string start_trace = directory + "/start.log";
  const std::string trace = directory + "/t.log";
  const std::string screen = directory + "/s.txt";
  ASSERT_EQ(run("--keys K --pace none --trace " + start_trace), 0);
  ASSERT_EQ(run("--keys 'R<Up*5><Right*3><Left*10><PgDn><Down*2><PgUp><Esc>K' --pace none "
                "--trace " + trace + " --screen " + screen),
            0);

  Lines expected = lines_of(start_trace);  // the start-up's initialization
  for (const Lines& part : {
           pulse("01", "09", 5),             // Up held for 5 passes
           pulse("03", "0b", 3),             // Right for 3
           pulse("02", "0a", 3),             // Left for 10 passes: 3 steps, then at 0
           Lines{"out 04", "wait 18000"},    // PgDn
           pulse("04", "0c", 2),             // Down for 2, the pen down
           Lines{"out 00", "wait 18000"},    // PgUp
       })
    expected.insert(expected.end(), part.begin(), part.end());
  EXPECT_EQ(lines_of(trace), expected);

  const Lines shown = lines_of(screen);
  ASSERT_EQ(shown.size(), 25u);
  EXPECT_NE(shown[11].find("x=     0"), std::string::npos) << shown[11];
  EXPECT_NE(shown[12].find("y=     3"), std::string::npos) << shown[12];
  std::filesystem::remove_all(directory);
}

}  // namespace
}  // namespace xy
