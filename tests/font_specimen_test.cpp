// The font specimen of examples/: labels of every glyph, drawn by a batch run
// without a command left unknown.

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <vector>

#include "app/application.h"

namespace xy {
namespace {

const std::string kSpecimen = std::string(XY4140_EXAMPLES) + "/font-specimen.hpg";

// Collects the byte values found inside the labels into a set, then checks that each code from 16
// to 127 is there.
TEST(FontSpecimen, LabelsEveryGlyph) {
  std::ifstream file(kSpecimen, std::ios::binary);
  ASSERT_TRUE(file) << kSpecimen;
  const std::string bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
  std::set<int> labelled;
  // For "LBAB" and its terminator, at is 0 and end is 4, so bytes 2 and 3 are taken. The search
  // resumes at the terminator, so an "LB" within a label does not start another.
  for (std::size_t at = bytes.find("LB"); at != std::string::npos; at = bytes.find("LB", at)) {
    const std::size_t end = bytes.find('\x03', at);
    ASSERT_NE(end, std::string::npos) << "a label without its terminator";
    for (std::size_t i = at + 2; i < end; ++i) labelled.insert(static_cast<unsigned char>(bytes[i]));
    at = end;
  }
  for (int code = 16; code <= 127; ++code) {
    EXPECT_TRUE(labelled.count(code)) << "code " << code;
  }
}

// Runs the application in this process, with one temporary file for both streams, and reads the
// summary from it.
TEST(FontSpecimen, DrawsInABatchRun) {
  const std::string svg = ::testing::TempDir() + "font_specimen.svg";
  const char* argv[] = {"xy4140", "--batch", "--pace", "none", "--svg", svg.c_str(), kSpecimen.c_str()};
  std::FILE* out = std::tmpfile();
  EXPECT_EQ(app::run_application(7, argv, out, out), 0);
  // The run leaves the position at the end, so reading needs the rewind.
  std::rewind(out);
  std::string summary;
  for (int c; (c = std::fgetc(out)) != EOF;) summary.push_back(static_cast<char>(c));
  std::fclose(out);
  EXPECT_NE(summary.find("unknown: 0\n"), std::string::npos) << summary;
}

}  // namespace
}  // namespace xy
