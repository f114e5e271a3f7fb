// The trace writer on its own: at the real pace its lines reach the file
// within TraceWriter::kMaximumLag of the last flush (the clock is the
// test's), at pace none only in large blocks; a crash writes out what is
// buffered and the pen lift's line; an existing trace is replaced only by a
// complete one.

#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "fakes/files.h"
#include "fakes/scratch_folder.h"
#include "plotter/trace.h"
#include "system/way_out.h"

namespace xy {
namespace {

namespace fs = std::filesystem;
using plotter::TraceWriter;

class TraceWriterTest : public testing::ScratchFolderTest {
 public:
  TraceWriterTest() : ScratchFolderTest("/tmp/xy4140-trace-XXXXXX") {}
  void SetUp() override {
    ScratchFolderTest::SetUp();
    path_ = path("plot.trace");
  }

  std::string path_;
};

constexpr std::int64_t kMillisecond = 1'000'000;

TEST_F(TraceWriterTest, AtTheRealPaceLinesReachTheFileWithinTheLag) {
  TraceWriter trace;
  ASSERT_EQ(trace.open(path_), "");
  std::int64_t now = 1000 * kMillisecond;
  trace.flush_if_due(now);  // the clock's start
  struct Step {
    const char* name;
    std::int64_t advance;  // ms since the step before
    std::size_t bytes_on_disk;
  };
  // Each step writes one pulse's lines (out 05, wait 4000, out 0d, out 05:
  // 31 bytes) and then asks inside its wait.
  const Step steps[] = {
      {"a pulse at once", 0, 0},
      {"3 ms later", 3, 0},
      {"still within the lag", 40, 0},
      {"the lag over: everything out", 7, 4 * 31},
      {"just after", 1, 4 * 31},
      {"the lag over again", 50, 6 * 31},
  };
  for (const auto& step : steps) {
    SCOPED_TRACE(step.name);
    now += step.advance * kMillisecond;
    trace.out(0x05);
    trace.wait(4000);
    trace.out(0x0d);
    trace.out(0x05);
    trace.flush_if_due(now);
    EXPECT_EQ(testing::read_file(path_).size(), step.bytes_on_disk);
  }
  EXPECT_LE(TraceWriter::kMaximumLag, 100 * kMillisecond - 28 * kMillisecond)
      << "a line is on disk within 100 ms, with the longest timer wait (27 ms) on top";
  EXPECT_EQ(trace.close(), "");
}

TEST_F(TraceWriterTest, AtPaceNoneOnlyAHalfFullBufferGoesOut) {
  TraceWriter trace;
  ASSERT_EQ(trace.open(path_), "");
  for (int i = 0; i < 1000; ++i) trace.out(0x05);
  trace.flush_if_half_full();
  EXPECT_EQ(testing::read_file(path_).size(), 0u) << "7000 bytes stay in the buffer";
  for (int i = 0; i < 4000; ++i) trace.out(0x05);
  trace.flush_if_half_full();
  EXPECT_EQ(testing::read_file(path_).size(), 5000u * 7) << "over half of 64 KiB";
  EXPECT_EQ(trace.close(), "");
}

TEST_F(TraceWriterTest, ACrashWritesOutTheBufferAndThePenLift) {
  std::ofstream(path_) << "the old trace\n";
  {
    TraceWriter trace;
    ASSERT_EQ(trace.open(path_), "");
    trace.out(0x00);
    trace.wait(1500);
    trace.out(0x04);  // the pen down
    trace.out(0x05);
    trace.wait(4000);
    // The handler's actions, as a crash signal runs them.
    system::run_crash_actions();
    EXPECT_EQ(testing::read_file(path_), "out 00\nwait 1500\nout 04\nout 05\nwait 4000\nout 01\n");
    system::run_crash_actions();  // once only
  }
  EXPECT_EQ(testing::read_file(path_), "out 00\nwait 1500\nout 04\nout 05\nwait 4000\nout 01\n");
  EXPECT_EQ(std::distance(fs::directory_iterator(scratch_), fs::directory_iterator()), 1);
}

TEST_F(TraceWriterTest, AnOldTraceIsReplacedOnlyByACompleteOne) {
  struct Case {
    const char* name;
    bool close;
    const char* after;
  };
  const Case cases[] = {
      {"closed: the new trace", true, "out 07\n"},
      {"abandoned: the old one", false, "the old trace\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::ofstream(path_) << "the old trace\n";
    TraceWriter trace;
    ASSERT_EQ(trace.open(path_), "");
    trace.out(0x07);
    trace.flush();
    EXPECT_EQ(testing::read_file(path_), "the old trace\n") << "nothing shows before the end";
    if (c.close) EXPECT_EQ(trace.close(), "");
    else trace.abandon();
    EXPECT_EQ(testing::read_file(path_), c.after);
  }
}

}  // namespace
}  // namespace xy
