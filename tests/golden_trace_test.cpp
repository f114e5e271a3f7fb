// The port trace of a whole example, pinned: examples/house.hpg in a batch
// run, every byte and wait from the start-up to the shut-down, against the
// trace committed in tests/data/traces/house.trace. A change anywhere between the
// reader and the port that moves one pulse shows here, with the first line
// where the two part.

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "fakes/files.h"
#include "fakes/rig.h"

namespace xy {
namespace {

TEST(GoldenTrace, TheHouseInABatchRunIsThePinnedTrace) {
  testing::TempFile trace("", ".trace");
  const std::string command = std::string(XY4140_BINARY) + " --batch --pace none --trace " +
                              trace.path() + " " + XY4140_EXAMPLES "/house.hpg >/dev/null 2>&1";
  ASSERT_EQ(std::system(command.c_str()), 0);

  const std::string pinned_path = XY4140_TEST_DATA "/traces/house.trace";
  const std::vector<std::string> written = testing::read_lines(trace.path());
  const std::vector<std::string> pinned = testing::read_lines(pinned_path);
  ASSERT_FALSE(pinned.empty()) << "no pinned trace at " << pinned_path;
  for (std::size_t i = 0; i < std::min(written.size(), pinned.size()); ++i) {
    if (written[i] == pinned[i]) continue;
    ADD_FAILURE() << "line " << i + 1 << " is \"" << written[i] << "\", pinned \"" << pinned[i]
                  << "\"";
    break;
  }
  EXPECT_EQ(written.size(), pinned.size()) << "lines in the trace";
  EXPECT_TRUE(testing::read_file(trace.path()) == testing::read_file(pinned_path))
      << "the trace differs from the pinned one byte for byte";
}

}  // namespace
}  // namespace xy
