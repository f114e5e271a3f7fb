// Long plots through the command line: every normal way out lifts a pen
// left down, after everything the drawing wrote, and sends nothing when it
// is up; --batch starts part way with --start-at; a batch run stopped by a
// signal says after which command, in its summary and on standard error.

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "app/application.h"
#include "fakes/application_run.h"
#include "fakes/files.h"
#include "fakes/spawned_program.h"

namespace xy {
namespace {

using testing::run_program;
using testing::RunResult;
using testing::TemporaryFolder;

// A list shorter than count comes back whole, because stepping back past its beginning would be
// undefined. A trace of two lines then simply fails the comparison with the four expected. The
// cast gives the iterator offset a signed type.
std::vector<std::string> tail(const std::vector<std::string>& lines, std::size_t count) {
  if (lines.size() < count) return lines;
  return {lines.end() - static_cast<long>(count), lines.end()};
}

// The strobed pulses of a trace with the pen down, as their data bytes.
std::vector<std::string> pen_down_pulses(const std::vector<std::string>& trace) {
  std::vector<std::string> pulses;
  int previous = 0;
  for (const auto& line : trace) {
    if (line.rfind("out ", 0) != 0) continue;
    const int byte = std::stoi(line.substr(4), nullptr, 16);
    // Counts a pulse on the rising edge of bit 08 and only with pen bit 04 set. "out 07", "out
    // 0f", "out 07" therefore gives one entry, "out 0f", while the pen-up strobe "out 0b" gives
    // none. Wait lines leave previous alone, so an edge is still seen across the wait between two
    // bytes.
    if ((byte & 0x08) && !(previous & 0x08) && (byte & 0x04)) pulses.push_back(line);
    previous = byte;
  }
  return pulses;
}

TEST(ExitLift, EveryNormalWayOutLiftsAPenLeftDown) {
  TemporaryFolder folder;
  // Ten X steps drawn: the last pulse is 07 (X up, pen down), 0f its strobe.
  const std::string down = folder.file("down.hpg", "PD;PA40,0;");
  const std::string up = folder.file("up.hpg", "PD;PA40,0;PU;");
  const std::string trace = folder.file("run.trace");
  // The lift on the way out clears only the pen bit, so 07 becomes 03, while the drawing's own PU;
  // writes 00. The two endings can thus be told apart: left_up has the PU; as its very last lines,
  // which shows that nothing was sent after it.
  const std::vector<std::string> lifted = {"out 0f", "out 07", "out 03", "wait 18000"};
  const std::vector<std::string> left_up = {"out 0f", "out 07", "out 00", "wait 18000"};
  const struct {
    const char* name;
    std::vector<std::string> arguments;
    int status;
  } ways[] = {
      {"K at the menu", {"--keys", "SK"}, 0},
      {"Esc at the menu", {"--keys", "S<Esc>"}, 0},
      {"a key script used up at the menu", {"--keys", "S"}, 0},
      {"a key script used up in manual control", {"--keys", "SR"}, 3},
      {"the end of --batch", {"--batch"}, 0},
  };
  for (const auto& way : ways) {
    for (const bool pen_down : {true, false}) {
      SCOPED_TRACE(std::string(way.name) + (pen_down ? ", pen down" : ", pen up"));
      std::vector<std::string> arguments = way.arguments;
      // The options go after the keys or --batch of each way, and the drawing comes last.
      arguments.insert(arguments.end(), {"--pace", "none", "--trace", trace, pen_down ? down : up});
      const RunResult result = run_program(arguments);
      EXPECT_EQ(result.status, way.status) << result.err;
      EXPECT_EQ(tail(testing::read_lines(trace), 4), pen_down ? lifted : left_up);
    }
  }
  {
    SCOPED_TRACE("Z leaves the pen down until the program is left");
    // The Z takes effect after command 1, the PD;, so no step is drawn. The lift then starts from
    // byte 04 and gives 00, not the 03 seen after X steps.
    const RunResult result =
        run_program({"--keys", "S<@1>ZK", "--pace", "none", "--trace", trace, down});
    EXPECT_EQ(result.status, 0);
    EXPECT_EQ(tail(testing::read_lines(trace), 4),
              (std::vector<std::string>{"out 04", "wait 18000", "out 00", "wait 18000"}));
    EXPECT_EQ(result.err, "xy4140: stopped after command 1 of 2 (byte 3)\n");
  }
}

TEST(StartAtCli, ABatchRunStartsPartWay) {
  TemporaryFolder folder;
  // "PA40,0;" fills bytes 0 to 6 and "PD;" bytes 7 to 9, so byte 10 is where PA80,0 begins and
  // three commands remain.
  const std::string drawing = folder.file("part.hpg", "PA40,0;PD;PA80,0;PA80,40;PU;");
  const std::string whole_trace = folder.file("whole.trace");
  const std::string part_trace = folder.file("part.trace");
  const RunResult whole =
      run_program({"--batch", "--pace", "none", "--trace", whole_trace, drawing});
  const RunResult part = run_program(
      {"--batch", "--pace", "none", "--start-at", "byte:10", "--trace", part_trace, drawing});
  ASSERT_EQ(whole.status, 0);
  ASSERT_EQ(part.status, 0) << part.err;
  EXPECT_EQ(part.out.substr(0, part.out.find('\n')), "commands: 3") << "PA80,0 on";
  // Only pen-down pulses are compared, since the way to the starting point may differ. Both runs
  // must draw 10 steps in X and then 10 in Y, which holds only if the partial run reaches (40,0)
  // before lowering the pen, as the skipped commands would have done.
  EXPECT_EQ(pen_down_pulses(testing::read_lines(part_trace)),
            pen_down_pulses(testing::read_lines(whole_trace)));
  EXPECT_EQ(part.out.find("stopped"), std::string::npos);
}

TEST(EarlyStop, ABatchRunStoppedByASignalSaysAfterWhichCommand) {
  TemporaryFolder folder;
  // PA40000 is 10000 steps of four trace lines, at least 28 bytes a step, so the trace grows by
  // 280000 bytes or more during this one move. The 65536 bytes waited for below are reached well
  // inside it.
  const std::string drawing = folder.file("long.hpg", "PD;PA40000,0;PA0,0;PU;");
  const std::string trace = folder.file("long.trace");
  const std::string out = folder.file("long.out");
  const std::string err = folder.file("long.err");
  std::vector<std::string> arguments = {XY4140_BINARY, "--batch", "--pace",  "real", "--travel",
                                        "2000,300",    "--trace", trace,     drawing};
  const pid_t pid = testing::spawn_program(arguments, out, err);
  ASSERT_GT(pid, 0);
  // The initialization fills less than two blocks of 32 KiB of trace.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  // The deadline keeps a stalled program from hanging the test; the signal is then sent all the
  // same and the checks below judge the result.
  while (testing::size_of(trace) < 65536 && std::chrono::steady_clock::now() < deadline)
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  ::kill(pid, SIGTERM);
  int status = 0;
  // Waiting for the child also makes sure that its output files are finished before they are read.
  // The status must show death by the signal itself, not an ordinary exit after the summary.
  ASSERT_EQ(::waitpid(pid, &status, 0), pid);
  ASSERT_TRUE(WIFSIGNALED(status));
  const auto summary = testing::read_lines(out);
  ASSERT_FALSE(summary.empty());
  EXPECT_EQ(summary.front(), "commands: 2") << "PD; and the PA under way";
  // The count of commands includes the move under way, but this line counts only finished ones.
  // Byte 3 is therefore the start of the interrupted PA, just after "PD;".
  EXPECT_EQ(summary.back(), "stopped: after command 1 of 4 (byte 3)");
  EXPECT_EQ(testing::read_lines(err),
            (std::vector<std::string>{"xy4140: stopped after command 1 of 4 (byte 3)"}));
}

}  // namespace
}  // namespace xy
