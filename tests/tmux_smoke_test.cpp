// A smoke test in tmux, a terminal of its own kind (its own TERM, its own
// parser): the start-up screen, a drawing run, K, and the pane as it was.

#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <functional>
#include <string>
#include <thread>

#include "fakes/shell.h"

namespace xy {
namespace {

// The standard output of `command`, its errors dropped.
std::string run(const std::string& command) { return testing::shell(command, false).out; }

class Tmux {
 public:
  Tmux() : socket_("xy4140-test-" + std::to_string(::getpid())) {}
  ~Tmux() { run(tmux() + " kill-server"); }
  std::string tmux() const { return "tmux -L " + socket_ + " -f /dev/null"; }
  std::string pane() { return run(tmux() + " capture-pane -p -t smoke"); }
  std::string format(const std::string& name) {
    return run(tmux() + " display-message -p -t smoke '#{" + name + "}'");
  }
  bool wait_for(const std::function<bool()>& ready) {
    for (int i = 0; i < 200; ++i) {
      if (ready()) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return false;
  }

 private:
  std::string socket_;
};

TEST(TmuxSmoke, StartDrawLeave) {
  if (run("tmux -V").find("tmux") == std::string::npos) GTEST_SKIP() << "tmux is not installed";
  Tmux tmux;
  const std::string status_file = ::testing::TempDir() + "xy4140-tmux-status-" + std::to_string(::getpid());
  std::remove(status_file.c_str());
  const std::string command = "printf 'shell output\\n'; cd " + std::string(XY4140_TEST_DATA) +
                              " && " + XY4140_BINARY + " --pace none position.hpg; echo $? > " +
                              status_file + "; sleep 60";
  run(tmux.tmux() + " new-session -d -s smoke -x 80 -y 25 \"" + command + "\"");

  // The menu is painted before the plotter is initialized and the name of
  // the drawing only after it, so the start-up is over once the name shows.
  ASSERT_TRUE(tmux.wait_for([&] {
    const std::string screen = tmux.pane();
    return screen.find("Konec programu") != std::string::npos &&
           screen.find("position.hpg") != std::string::npos;
  })) << tmux.pane();
  const std::string screen = tmux.pane();
  EXPECT_NE(screen.find("╔════"), std::string::npos);
  EXPECT_NE(screen.find("PROGRAM OVLADANI PLOTRU"), std::string::npos);
  EXPECT_NE(screen.find("│ ▲ │"), std::string::npos);
  EXPECT_NE(screen.find("position.hpg"), std::string::npos);
  EXPECT_EQ(tmux.format("alternate_on"), "1\n");
  EXPECT_EQ(tmux.format("cursor_flag"), "0\n");

  run(tmux.tmux() + " send-keys -t smoke S");
  EXPECT_TRUE(tmux.wait_for([&] { return tmux.pane().find("x=   100") != std::string::npos; }))
      << tmux.pane();

  run(tmux.tmux() + " send-keys -t smoke K");
  ASSERT_TRUE(tmux.wait_for([&] { return std::ifstream(status_file).good(); }));
  std::string status;
  std::ifstream(status_file) >> status;
  EXPECT_EQ(status, "0");
  EXPECT_EQ(tmux.format("alternate_on"), "0\n");
  EXPECT_EQ(tmux.format("cursor_flag"), "1\n");
  EXPECT_NE(tmux.pane().find("shell output"), std::string::npos);
  std::remove(status_file.c_str());
}

}  // namespace
}  // namespace xy
