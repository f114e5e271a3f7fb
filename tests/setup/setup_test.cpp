// The set-up as a newcomer meets it, on a clean clone of the repository's
// committed state: README's first set-up command, run as root with no sudo
// on the PATH, builds the program and opens its main screen (in tmux); and
// .ci/run, after a build/ configured with the tests off, configures every
// build with the tests on and runs all three suites.

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "fakes/shell.h"

namespace xy {
namespace {

namespace fs = std::filesystem;

using Result = testing::ShellResult;
using testing::shell;

std::string quoted(const std::string& text) {
  std::string out = "'";
  for (const char c : text) out += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return out + "'";
}

std::string read_file(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// A scratch folder holding a clean clone of the repository.
class CleanClone : public ::testing::Test {
 protected:
  void SetUp() override {
    if (shell("git -C " + quoted(XY4140_SOURCE_DIR) + " rev-parse --git-dir").status != 0)
      GTEST_SKIP() << "the sources are no git checkout";
    std::string pattern = (fs::temp_directory_path() / "xy4140-setup-XXXXXX").string();
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    scratch_ = pattern;
    clone_ = scratch_ / "xy4140";
    const Result cloned = shell("git clone -q " + quoted(XY4140_SOURCE_DIR) + " " + quoted(clone_));
    ASSERT_EQ(cloned.status, 0) << cloned.out;
  }
  void TearDown() override {
    if (!scratch_.empty()) fs::remove_all(scratch_);
  }

  // A folder of links to every program of the usual PATH but sudo.
  std::string path_without_sudo() {
    const fs::path bin = scratch_ / "bin";
    fs::create_directory(bin);
    for (const char* folder : {"/usr/local/sbin", "/usr/local/bin", "/usr/sbin", "/usr/bin", "/sbin", "/bin"}) {
      std::error_code error;
      for (const auto& entry : fs::directory_iterator(folder, error)) {
        const fs::path link = bin / entry.path().filename();
        if (entry.path().filename() == "sudo" || fs::exists(fs::symlink_status(link))) continue;
        fs::create_symlink(entry.path(), link, error);
      }
    }
    return bin.string();
  }

  fs::path scratch_, clone_;
};

// The first command of README's set-up section: its first indented line.
std::string first_set_up_command(const std::string& readme) {
  std::istringstream in(readme);
  bool in_set_up = false;
  for (std::string line; std::getline(in, line);) {
    if (line.starts_with("## ")) in_set_up = line.find("Set-up") != std::string::npos;
    if (in_set_up && line.starts_with("    ")) return line.substr(4);
  }
  return {};
}

bool wait_for(const std::function<bool()>& ready, std::chrono::seconds limit) {
  const auto end = std::chrono::steady_clock::now() + limit;
  while (std::chrono::steady_clock::now() < end) {
    if (ready()) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
  }
  return ready();
}

TEST_F(CleanClone, FirstSetUpCommandOpensTheMainScreenAsRootWithoutSudo) {
  if (shell("tmux -V").status != 0) GTEST_SKIP() << "tmux is not installed";
  if (::getuid() != 0) GTEST_SKIP() << "this case is run as root";
  const std::string command = first_set_up_command(read_file(clone_ / "README.md"));
  ASSERT_TRUE(command.starts_with("./run ")) << command;
  // The field after "Nazev souboru: " shows the first 12 characters of the name.
  const std::string drawing = command.substr(command.rfind(' ') + 1).substr(0, 12);

  const std::string path = path_without_sudo();
  ASSERT_NE(shell("PATH=" + path + " command -v sudo").status, 0) << "sudo is still on the PATH";
  const std::string socket = "xy4140-setup-" + std::to_string(::getpid());
  const std::string tmux = "tmux -L " + socket + " -f /dev/null";
  const fs::path status_file = scratch_ / "status";
  const std::string inner = "cd " + quoted(clone_.string()) + " && env PATH=" + path +
                            " CMAKE_BUILD_PARALLEL_LEVEL=6 " + command + "; echo $? > " +
                            quoted(status_file.string()) + "; sleep 600";
  ASSERT_EQ(shell(tmux + " new-session -d -s setup -x 80 -y 25 " + quoted(inner)).status, 0);
  const auto pane = [&] { return shell(tmux + " capture-pane -p -t setup").out; };

  // The build comes first; the drawing's name shows once the plotter has
  // been initialized (6.4 s at the real pace).
  const bool shown = wait_for(
      [&] {
        const std::string screen = pane();
        return screen.find("PROGRAM OVLADANI PLOTRU") != std::string::npos &&
               screen.find("Nazev souboru: " + drawing) != std::string::npos;
      },
      std::chrono::seconds(900));
  const std::string screen = pane();
  EXPECT_TRUE(shown) << screen;
  EXPECT_NE(screen.find("Konec programu"), std::string::npos) << screen;
  EXPECT_NE(screen.find("Nazev souboru: " + drawing), std::string::npos) << screen;

  shell(tmux + " send-keys -t setup K");
  EXPECT_TRUE(wait_for([&] { return fs::exists(status_file); }, std::chrono::seconds(30))) << pane();
  EXPECT_EQ(read_file(status_file), "0\n");
  shell(tmux + " kill-server");
}

TEST_F(CleanClone, CiRunTurnsTheTestsOnAndRunsEverySuite) {
  // A build/ configured with the tests off, as README's first command leaves it.
  const Result configured =
      shell("cd " + quoted(clone_.string()) + " && cmake -S . -B build -G Ninja -DXY4140_TESTS=OFF");
  ASSERT_EQ(configured.status, 0) << configured.out;

  const Result ci = shell("cd " + quoted(clone_.string()) + " && XY4140_JOBS=6 bash .ci/run");
  ASSERT_EQ(ci.status, 0) << ci.out.substr(ci.out.size() > 20000 ? ci.out.size() - 20000 : 0);
  // One summary line per suite: plain, sanitizers, fuzz build, and the
  // first set-up command (the rest of the setup label is this test).
  const std::string passed = "100% tests passed, 0 tests failed out of ";
  std::vector<int> counts;
  for (std::size_t at = ci.out.find(passed); at != std::string::npos; at = ci.out.find(passed, at)) {
    at += passed.size();
    counts.push_back(std::atoi(ci.out.c_str() + at));
  }
  ASSERT_EQ(counts.size(), 4u) << ci.out.substr(ci.out.size() > 5000 ? ci.out.size() - 5000 : 0);
  EXPECT_GT(counts[0], 100) << "the plain suite";
  EXPECT_EQ(counts[1], counts[0]) << "the sanitizer build runs the whole suite";
  EXPECT_GT(counts[2], counts[0]) << "the fuzz build adds the regressions";
  EXPECT_EQ(counts[3], 1) << "the first set-up command";
  EXPECT_NE(ci.out.find("FirstSetUpCommandOpensTheMainScreenAsRootWithoutSudo ...   Passed"), std::string::npos);
  EXPECT_NE(ci.out.find("fuzz_reader_regressions"), std::string::npos);
  EXPECT_EQ(ci.out.find("No tests were found"), std::string::npos);
}

}  // namespace
}  // namespace xy
