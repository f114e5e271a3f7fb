// The hpgl dialect over the corpus of tests/data/hpgl (made by its
// make-corpus.sh from today's generators): every drawing must be read
// whole (unknown: 0), stay on the travel (no steps lost) and come out at
// true size: its width and height within 1 mm of the generator's own
// rendering of the same drawing (expected-bounds.txt). Where the drawing
// lies on the travel depends on each device's origin, so only the size is
// compared.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "app/application.h"

namespace xy {
namespace {

std::string read_stream(std::FILE* stream) {
  std::rewind(stream);
  std::string text;
  char buffer[4096];
  std::size_t got;
  while ((got = std::fread(buffer, 1, sizeof buffer, stream)) > 0) text.append(buffer, got);
  return text;
}

std::string summary_of(const std::string& drawing) {
  const char* argv[] = {"xy4140", "--batch", "--pace", "none", "--dialect", "hpgl", drawing.c_str()};
  std::FILE* out = std::tmpfile();
  std::FILE* err = std::tmpfile();
  app::run_application(7, argv, out, err);
  std::string text = read_stream(out);
  std::fclose(out);
  std::fclose(err);
  return text;
}

struct Expected {
  std::string name;
  double width = 0, height = 0;
};

std::vector<Expected> expected_bounds() {
  std::vector<Expected> rows;
  std::ifstream in(XY4140_TEST_DATA "/hpgl/expected-bounds.txt");
  for (Expected row; in >> row.name >> row.width >> row.height;) rows.push_back(row);
  return rows;
}

TEST(HpglCorpus, EveryDrawingIsReadWholeAndDrawnAtTrueSize) {
  const std::vector<Expected> rows = expected_bounds();
  ASSERT_GE(rows.size(), 15u) << "expected-bounds.txt is missing rows";
  for (const Expected& row : rows) {
    SCOPED_TRACE(row.name);
    const std::string summary = summary_of(std::string(XY4140_TEST_DATA "/hpgl/") + row.name + ".hpgl");
    EXPECT_NE(summary.find("unknown: 0\n"), std::string::npos) << summary;
    EXPECT_NE(summary.find("steps lost: X 0, Y 0\n"), std::string::npos) << summary;
    EXPECT_NE(summary.find("dialect: hpgl"), std::string::npos) << summary;
    const std::size_t line = summary.find("\nbounds: X ");
    ASSERT_NE(line, std::string::npos) << summary;
    double left = 0, right = 0, bottom = 0, top = 0;
    ASSERT_EQ(std::sscanf(summary.c_str() + line, "\nbounds: X %lf to %lf mm, Y %lf to %lf mm", &left, &right,
                          &bottom, &top),
              4)
        << summary;
    const double width = right - left;
    const double height = top - bottom;
    EXPECT_NEAR(width, row.width, 1.0) << summary;
    EXPECT_NEAR(height, row.height, 1.0) << summary;
  }
}

}  // namespace
}  // namespace xy
