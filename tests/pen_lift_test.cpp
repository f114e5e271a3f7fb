// The pen lift on a stop signal during a drawing run, seen in the port trace
// of the program itself: after the pulse under way, the last byte with the
// pen bit cleared, and then the program dies of the signal.
//
// The run is paced as on the plotter, so it takes a few seconds: the
// initialization's 1900 steps (6.4 s) come first, and the signal is sent
// once the trace shows that the drawing run has begun.

#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "driver/port.h"
#include "fakes/files.h"

extern char** environ;

namespace xy {
namespace {

long size_of(const std::string& path) {
  struct stat status {};
  return ::stat(path.c_str(), &status) == 0 ? static_cast<long>(status.st_size) : 0;
}

int hex_byte(const std::string& line) { return std::stoi(line.substr(4), nullptr, 16); }

TEST(PenLift, AStopSignalDuringADrawingRunLiftsThePenAfterThePulse) {
  char folder[] = "/tmp/xy4140_lift_XXXXXX";
  ASSERT_NE(::mkdtemp(folder), nullptr);
  const std::string drawing = std::string(folder) + "/long.hpg";
  // Pen down for a minute of steps along X.
  std::ofstream(drawing) << "PD;PA40000,0;PA0,0;PU;";

  struct Case {
    int signal;
    std::string trace;
    pid_t pid = 0;
  };
  std::vector<Case> cases = {{SIGTERM, ""}, {SIGINT, ""}, {SIGHUP, ""}};
  for (auto& c : cases) {
    c.trace = std::string(folder) + "/" + std::to_string(c.signal) + ".trace";
    std::vector<std::string> arguments = {XY4140_BINARY, "--batch",  "--pace", "real", "--travel",
                                          "2000,300",    "--trace", c.trace, drawing};
    std::vector<char*> argv;
    for (auto& argument : arguments) argv.push_back(argument.data());
    argv.push_back(nullptr);
    ASSERT_EQ(::posix_spawn(&c.pid, XY4140_BINARY, nullptr, nullptr, argv.data(), environ), 0);
  }
  // The trace is written in blocks of 32 KiB; the initialization fills
  // less than two, so a second block means the drawing run is under way.
  for (auto& c : cases) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (size_of(c.trace) < 65536 && std::chrono::steady_clock::now() < deadline)
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    ::kill(c.pid, c.signal);
  }
  for (auto& c : cases) {
    SCOPED_TRACE(::strsignal(c.signal));
    int status = 0;
    ASSERT_EQ(::waitpid(c.pid, &status, 0), c.pid);
    ASSERT_TRUE(WIFSIGNALED(status)) << "the program dies of the signal, status " << status;
    EXPECT_EQ(WTERMSIG(status), c.signal);
    const auto lines = testing::read_lines(c.trace);
    ASSERT_GE(lines.size(), 6u);
    const std::vector<std::string> tail(lines.end() - 5, lines.end());
    // A whole pulse with the pen down, then the pen lift.
    ASSERT_EQ(tail[0].substr(0, 4), "out ") << tail[0];
    const int byte = hex_byte(tail[0]);
    EXPECT_EQ(byte & driver::kPenBit, driver::kPenBit) << "the pen was down";
    EXPECT_EQ(tail[1], "wait 4000");
    EXPECT_EQ(hex_byte(tail[2]), byte | driver::kStrobeBit) << "strobe high";
    EXPECT_EQ(hex_byte(tail[3]), byte) << "strobe low";
    EXPECT_EQ(hex_byte(tail[4]), byte & ~driver::kPenBit) << "the last byte: the pen lifted";
    ::unlink(c.trace.c_str());
  }
  ::unlink(drawing.c_str());
  ::rmdir(folder);
}

}  // namespace
}  // namespace xy
