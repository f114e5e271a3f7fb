// Labels and printed text as the program's port trace shows them, from the
// command line: a --batch drawing run and --keys scripts at the menu.

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "app/application.h"
#include "driver/driver.h"
#include "fakes/move_trace.h"

namespace xy {
namespace {

using testing::Move;
using testing::move_events;
using testing::trace_lines;

constexpr bool kUp = false;
constexpr bool kDown = true;

// A path of this test's own: ctest runs the tests side by side.
std::string temp_path(const std::string& name) {
  return ::testing::TempDir() + "text_traces_" +
         ::testing::UnitTest::GetInstance()->current_test_info()->name() + "_" + name;
}

void write_file(const std::string& path, const std::string& contents) {
  std::ofstream(path, std::ios::binary) << contents;
}

std::vector<std::string> read_lines(const std::string& path) {
  std::ifstream file(path);
  std::vector<std::string> lines;
  for (std::string line; std::getline(file, line);) lines.push_back(line);
  return lines;
}

struct ProgramRun {
  int status;
  std::vector<std::string> trace;
};

// The program run with `options` on a file holding `contents`; the trace
// lines the start-up made are dropped, so what is left is what the action made.
ProgramRun run(const std::vector<std::string>& options, const std::string& contents) {
  const std::string file = temp_path("input.hpg"), trace = temp_path("trace.txt");
  write_file(file, contents);
  auto run_with = [&](const std::vector<std::string>& extra) {
    std::vector<const char*> argv = {"xy4140", "--pace", "none", "--trace", trace.c_str()};
    for (const auto& option : extra) argv.push_back(option.c_str());
    argv.push_back(file.c_str());
    std::FILE* sink = std::tmpfile();
    const int status = app::run_application(static_cast<int>(argv.size()), argv.data(), sink, sink);
    std::fclose(sink);
    return status;
  };
  // The start-up alone: a key script that is used up at the menu.
  EXPECT_EQ(run_with({"--keys", ""}), 0);
  const std::size_t start_up = read_lines(trace).size();
  ProgramRun result;
  result.status = run_with(options);
  const std::vector<std::string> lines = read_lines(trace);
  EXPECT_GE(lines.size(), start_up);
  result.trace.assign(lines.begin() + static_cast<long>(std::min(start_up, lines.size())), lines.end());
  return result;
}

std::vector<std::string> concat(std::vector<std::string> a, const std::vector<std::string>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

TEST(TextTraces, ALabelInABatchRun) {
  const ProgramRun result = run({"--batch"}, "PA400,800;LBA\x03;");
  EXPECT_EQ(result.status, 0);
  const auto travel = trace_lines(move_events(0, 0, {{100, 200, kUp}}, {4000, 18000}));
  const auto label = trace_lines(move_events(100, 200,
                                             {{100, 203, kUp}, {106, 221, kDown}, {112, 203, kDown},
                                              {103, 212, kUp}, {109, 212, kDown}, {118, 200, kUp}},
                                             {8000, 18000}));
  EXPECT_EQ(result.trace, concat(travel, label));
}

TEST(TextTraces, PrintingAtTheMenu) {
  // The opening carriage return to (24, 0), then 'A' turned in that cell.
  const ProgramRun result = run({"--keys", "T"}, "A");
  EXPECT_EQ(result.status, 0) << "the script is used up at the menu";
  EXPECT_EQ(result.trace, trace_lines(move_events(0, 0,
                                                  {{24, 0, kUp}, {21, 0, kUp}, {3, 6, kDown},
                                                   {21, 12, kDown}, {12, 3, kUp}, {12, 9, kDown},
                                                   {24, 18, kUp}})));
}

TEST(TextTraces, ZDuringPrinting) {
  // Z waits at the second key test: A and B are drawn, C is not.
  const ProgramRun cancelled = run({"--keys", "T<@2>Z"}, "ABC");
  const ProgramRun whole = run({"--keys", "T"}, "AB");
  EXPECT_EQ(cancelled.status, 0);
  EXPECT_EQ(cancelled.trace, whole.trace);
  EXPECT_FALSE(cancelled.trace.empty());
}

TEST(TextTraces, APenChangeWaitsForAnyKeyAndZDoesNotCancel) {
  // In --batch the prompt is answered at once; in a key script the Z is
  // taken by SP, and the run goes on to the move after it.
  const auto travel = trace_lines(move_events(0, 0, {{100, 0, kUp}}, {4000, 18000}));
  struct Case {
    const char* name;
    std::vector<std::string> options;
  };
  const Case cases[] = {
      {"batch", {"--batch"}},
      {"key script", {"--keys", "SZx"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const ProgramRun result = run(c.options, "SP1;PA400,0;SP;");
    EXPECT_EQ(result.status, 0);
    EXPECT_EQ(result.trace, travel);
  }
}

}  // namespace
}  // namespace xy
