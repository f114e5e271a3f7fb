// A planned plot stopped with Z and resumed: the stop names the stroke of
// the plan it came after and the --start-at that goes on; the same command
// line with that --start-at makes the same plan and draws the rest of it,
// so that the two runs together draw exactly the pen-down steps of the
// whole plan, in its order.
#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include "fakes/application_run.h"

namespace xy {
namespace {

// Twelve short strokes scattered over the paper, in an order that sends
// the pen back and forth: the plan draws them otherwise.
std::string scattered_strokes() {
  std::string drawing = "IN;SP1;";
  const int places[][2] = {{1000, 1000}, {9000, 6000}, {1400, 1200}, {8600, 5600}, {2000, 8000}, {12000, 1000},
                           {2400, 8400}, {12400, 1600}, {6000, 4000}, {1200, 9000}, {6400, 4400}, {13000, 9000}};
  for (const auto& at : places) {
    const int x = at[0], y = at[1];
    drawing += "PU" + std::to_string(x) + "," + std::to_string(y) + ";PD" + std::to_string(x + 800) + "," +
               std::to_string(y) + "," + std::to_string(x + 800) + "," + std::to_string(y + 400) + ";";
  }
  return drawing + "PU;";
}

using Place = std::pair<std::int64_t, std::int64_t>;

// The places of the pen-down steps of a trace, in their order, followed
// from wherever the run's start-up left the carriage (the same in every
// run of the program).
std::vector<Place> pen_down_steps(const std::string& trace) {
  std::ifstream in(trace);
  std::vector<Place> steps;
  std::int64_t x = 0, y = 0;
  unsigned previous = 0;
  for (std::string kind, value; in >> kind >> value;) {
    if (kind != "out") continue;
    const unsigned byte = std::stoul(value, nullptr, 16);
    if ((byte & 0x08) && !(previous & 0x08)) {
      const int sign = (byte & 0x01) ? 1 : -1;
      ((byte & 0x02) ? x : y) += sign;
      if (byte & 0x04) steps.emplace_back(x, y);
    }
    previous = byte;
  }
  return steps;
}

TEST(PlanResume, AZThenTheStartAtItNamesDrawsTheWholePlanOnce) {
  testing::TemporaryFolder folder;
  const std::string drawing = folder.file("scattered.hpgl", scattered_strokes());
  const std::vector<std::string> plan_options{"--pace", "none", "--dialect", "hpgl", "--optimize"};
  const auto with = [&](std::vector<std::string> arguments) {
    arguments.insert(arguments.begin(), plan_options.begin(), plan_options.end());
    arguments.push_back(drawing);
    return arguments;
  };
  const std::string whole_trace = folder.file("whole.trace");
  const testing::RunResult whole = testing::run_program(with({"--batch", "--trace", whole_trace}));
  ASSERT_EQ(whole.status, 0) << whole.err;
  const std::vector<Place> whole_steps = pen_down_steps(whole_trace);
  ASSERT_GT(whole_steps.size(), 1000u);
  const std::string file_trace = folder.file("file.trace");
  ASSERT_EQ(testing::run_program({"--batch", "--pace", "none", "--dialect", "hpgl", "--trace", file_trace, drawing})
                .status,
            0);
  ASSERT_NE(pen_down_steps(file_trace), whole_steps) << "the plan draws the strokes in another order";

  const struct {
    const char* name;
    const char* script;
    int after;  // the strokes drawn before the stop
  } cases[] = {
      {"Z after the first stroke", "S<@1>ZK", 1},
      {"Z part way", "S<@5>ZK", 5},
      {"Z before the last stroke", "S<@11>ZK", 11},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string stopped_trace = folder.file(std::string("stopped") + c.script + ".trace");
    const std::string screen = folder.file(std::string("stopped") + c.script + ".screen");
    const testing::RunResult stopped =
        testing::run_program(with({"--keys", c.script, "--screen", screen, "--trace", stopped_trace}));
    EXPECT_EQ(stopped.status, 0) << stopped.err;
    const std::string n = std::to_string(c.after);
    EXPECT_EQ(stopped.err, "xy4140: stopped after stroke " + n + " of 12 (go on with --start-at " + n + ")\n");
    std::ifstream screen_in(screen);
    const std::string rows((std::istreambuf_iterator<char>(screen_in)), std::istreambuf_iterator<char>());
    EXPECT_NE(rows.find("Zastaveno po tahu " + n + " z 12"), std::string::npos) << rows;

    const std::string resumed_trace = folder.file(std::string("resumed") + c.script + ".trace");
    const testing::RunResult resumed =
        testing::run_program(with({"--batch", "--start-at", n, "--trace", resumed_trace}));
    EXPECT_EQ(resumed.status, 0) << resumed.err;
    std::vector<Place> together = pen_down_steps(stopped_trace);
    EXPECT_GT(together.size(), 0u);
    EXPECT_LT(together.size(), whole_steps.size());
    const std::vector<Place> rest = pen_down_steps(resumed_trace);
    together.insert(together.end(), rest.begin(), rest.end());
    EXPECT_EQ(together, whole_steps);
  }
}

}  // namespace
}  // namespace xy
