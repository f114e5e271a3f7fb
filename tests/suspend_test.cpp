// A suspend (SIGTSTP, kill -TSTP) during a drawing: the pen is lifted after
// the move under way, the process stands still, and on continue the pen
// comes down again at the same place for the next move that draws, as a
// pause goes on. In the program's process over a suspender that notes the
// plotter when it is called; and through the real signal, in --batch at the
// real pace.

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "fakes/application_run.h"
#include "fakes/files.h"
#include "fakes/spawned_program.h"
#include "fakes/typing_rig.h"
#include "system/signals.h"
#include "system/suspender.h"

namespace xy {
namespace {

using testing::PortEvent;

// Notes the port's byte each time the process would stand still.
class NotingSuspender final : public system::Suspender {
 public:
  explicit NotingSuspender(const testing::RecordingPort& port) : port_(port) {}
  void suspend() override { bytes.push_back(port_.last); }
  std::vector<std::uint8_t> bytes;

 private:
  const testing::RecordingPort& port_;
};

// Four pairs of 10 steps each, drawn: strobes 1-10, 11-20, 21-30, 31-40.
constexpr const char* kSquare = "PD;PA40,0,40,40,0,40,0,0;PU;";

TEST(Suspend, LiftsThePenAfterTheMoveAndLowersItForTheNextStroke) {
  testing::TypingRig plain;
  plain.draw(kSquare);
  const std::vector<PortEvent>& whole = plain.port.events;
  const struct {
    const char* name;
    int asked_at_strobe;
    int lifted_behind_strobe;  // the end of the move under way
    bool lowered;              // a move that draws follows
  } cases[] = {
      {"in the second move", 15, 20, true},
      {"in the last move: PU; follows, the pen stays up", 35, 40, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    testing::TypingRig rig;
    NotingSuspender suspender(rig.port);
    rig.program->checkpoint.suspender = &suspender;
    rig.port.on_strobe = [&](int strobe) {
      if (strobe == c.asked_at_strobe) system::request_suspend();
    };
    rig.draw(kSquare);
    ASSERT_EQ(suspender.bytes.size(), 1u) << "suspended once";
    EXPECT_EQ(suspender.bytes[0] & 0x04, 0) << "the pen is up while the process stands still";
    const std::size_t at = testing::behind_pulse(whole, c.lifted_behind_strobe);
    const auto last = static_cast<std::uint8_t>(whole[at - 1].value);
    std::vector<PortEvent> expected(whole.begin(), whole.begin() + static_cast<long>(at));
    expected.insert(expected.end(), {testing::out(last & ~0x04), testing::wait(18000)});
    if (c.lowered) expected.insert(expected.end(), {testing::out(last), testing::wait(18000)});
    expected.insert(expected.end(), whole.begin() + static_cast<long>(at), whole.end());
    EXPECT_EQ(rig.port.events, expected);
    EXPECT_FALSE(system::suspend_requested());
  }
}

TEST(Suspend, WithThePenUpOnlyStandsStill) {
  constexpr const char* kTravel = "PU;PA40,0;PA40,40;";
  testing::TypingRig plain;
  plain.draw(kTravel);
  testing::TypingRig rig;
  NotingSuspender suspender(rig.port);
  rig.program->checkpoint.suspender = &suspender;
  rig.port.on_strobe = [&](int strobe) {
    if (strobe == 5) system::request_suspend();
  };
  rig.draw(kTravel);
  EXPECT_EQ(suspender.bytes.size(), 1u);
  EXPECT_EQ(rig.port.events, plain.port.events) << "nothing lifted, nothing lowered";
}

// The real signal in --batch at the real pace: the process stops, and the
// trace is a whole run's with the lift, and the lowering for the next
// stroke, put in where it stopped.
TEST(Suspend, KillTstpInABatchRunStopsWithThePenUpAndGoesOn) {
  testing::TemporaryFolder folder;
  std::string drawing = "PD;";
  // Eight seconds of drawing at the real pace: the stop comes well inside
  // it even when the machine is loaded and this test is slow to look.
  for (int i = 0; i < 60; ++i) drawing += "PR40,0;PR0,40;PR-40,0;PR0,-40;";
  const std::string file = folder.file("square.hpg", drawing + "PU;");
  const std::string reference = folder.file("reference.trace");
  ASSERT_EQ(testing::run_program({"--batch", "--pace", "none", "--trace", reference, file}).status, 0);
  const std::string trace = folder.file("suspended.trace");
  const std::string out = folder.file("suspended.out");
  const pid_t pid = testing::spawn_program({XY4140_BINARY, "--batch", "--pace", "real", "--trace", trace, file}, out, "/dev/null");
  ASSERT_GT(pid, 0);
  // The initialization fills less than two blocks of 32 KiB of trace.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  while (testing::size_of(trace) < 65536 && std::chrono::steady_clock::now() < deadline)
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  std::this_thread::sleep_for(std::chrono::milliseconds(200));  // some strokes drawn
  ::kill(pid, SIGTSTP);
  int status = 0;
  ASSERT_EQ(::waitpid(pid, &status, WUNTRACED), pid);
  EXPECT_TRUE(WIFSTOPPED(status)) << "the process stands still";
  ::kill(pid, SIGCONT);
  ASSERT_EQ(::waitpid(pid, &status, 0), pid);
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;

  const auto whole = testing::read_lines(reference);
  const auto lines = testing::read_lines(trace);
  std::size_t at = 0;
  while (at < whole.size() && at < lines.size() && whole[at] == lines[at]) ++at;
  ASSERT_LT(at + 1, lines.size()) << "a lift was put in";
  ASSERT_GT(at, 0u);
  ASSERT_EQ(whole[at - 1].substr(0, 4), "out ") << "the move before it ended with its last byte";
  const int before = std::stoi(whole[at - 1].substr(4), nullptr, 16);
  ASSERT_EQ(before & 0x04, 0x04) << "the pen was down where it stopped";
  const auto out_line = [](int byte) {
    char line[16];
    std::snprintf(line, sizeof line, "out %02x", byte);
    return std::string(line);
  };
  EXPECT_EQ(lines[at], out_line(before & ~0x04));
  EXPECT_EQ(lines[at + 1], "wait 18000");
  std::vector<std::string> rest(lines.begin() + static_cast<long>(at) + 2, lines.end());
  // The lowering, when the next command draws: the byte it lifted.
  if (rest.size() > whole.size() - at) {
    EXPECT_EQ(rest[0], out_line(before));
    EXPECT_EQ(rest[1], "wait 18000");
    rest.erase(rest.begin(), rest.begin() + 2);
  }
  EXPECT_EQ(rest, std::vector<std::string>(whole.begin() + static_cast<long>(at), whole.end()));
}

}  // namespace
}  // namespace xy
