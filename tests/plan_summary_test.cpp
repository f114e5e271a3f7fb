// What the operator is told of a plan: the batch summary's plotting time,
// pen changes and pen-up travel, each with the file order's beside it, and
// the SVG legend's same three lines. Four strokes of 40 mm, pens 1 and 2 in
// turn, at the left and 160 mm to the right: the file asks for a pen three
// times and carries the pen 560 mm (straight from each lift to the next
// lowering); the plan draws pen 1's two, the second backwards, then pen
// 2's, asking once and carrying it 10 + 200 + 10 mm.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "fakes/application_run.h"

namespace xy {
namespace {

constexpr const char* kDrawing =
    "IN;SP1;PU0,0;PD1600,0;PU;SP2;PU8000,0;PD9600,0;PU;SP1;PU0,400;PD1600,400;PU;SP2;PU8000,400;PD9600,400;PU;";

std::string line_of(const std::string& text, const std::string& start) {
  const auto at = text.find("\n" + start);
  return at == std::string::npos ? "" : text.substr(at + 1, text.find('\n', at + 1) - at - 1);
}

TEST(PlanSummary, ThePlansFiguresStandBesideTheFileOrders) {
  testing::TemporaryFolder folder;
  const std::string drawing = folder.file("two-pens.hpgl", kDrawing);
  const std::string svg = folder.file("two-pens.svg");
  const testing::RunResult file =
      testing::run_program({"--batch", "--pace", "none", "--dialect", "hpgl", drawing});
  ASSERT_EQ(file.status, 0) << file.err;
  EXPECT_EQ(line_of(file.out, "pen changes: "), "pen changes: 3");
  EXPECT_EQ(line_of(file.out, "pen-up travel: "), "") << "a run in the file's order has no plan to compare";
  const std::string file_time = line_of(file.out, "plotting time: ").substr(15);

  const testing::RunResult planned =
      testing::run_program({"--batch", "--pace", "none", "--dialect", "hpgl", "--optimize", "--svg", svg, drawing});
  ASSERT_EQ(planned.status, 0) << planned.err;
  const std::string time = line_of(planned.out, "plotting time: ");
  EXPECT_EQ(time.substr(time.find(" (")), " (in the file's order " + file_time + ")") << planned.out;
  EXPECT_LT(time.substr(15, 7), file_time) << "the plan is the quicker";
  EXPECT_EQ(line_of(planned.out, "pen changes: "), "pen changes: 1 (in the file's order 3)");
  EXPECT_EQ(line_of(planned.out, "pen-up travel: "), "pen-up travel: 0.22 m (in the file's order 0.56 m)");

  std::ifstream in(svg);
  const std::string preview((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  for (const std::string& line : {time, line_of(planned.out, "pen changes: "), line_of(planned.out, "pen-up travel: ")})
    EXPECT_NE(preview.find(">" + line + "<"), std::string::npos) << line;

  // A run started part way drew only the rest of the plan: its own time
  // and pen changes, nothing of the whole plan's or the file order's
  // beside them, in the summary and in the legend.
  const testing::RunResult resumed = testing::run_program(
      {"--batch", "--pace", "none", "--dialect", "hpgl", "--optimize", "--start-at", "2", "--svg", svg, drawing});
  ASSERT_EQ(resumed.status, 0) << resumed.err;
  EXPECT_EQ(resumed.out.find("in the file's order"), std::string::npos) << resumed.out;
  EXPECT_EQ(line_of(resumed.out, "pen changes: "), "pen changes: 1") << "pen 2's strokes are left: it is asked for";
  EXPECT_EQ(line_of(resumed.out, "pen-up travel: "), "") << resumed.out;
  std::ifstream resumed_in(svg);
  const std::string resumed_preview((std::istreambuf_iterator<char>(resumed_in)), std::istreambuf_iterator<char>());
  EXPECT_EQ(resumed_preview.find("in the file's order"), std::string::npos);
}

// The file draws from 100 mm to 400 mm along the bottom, then from 400 mm
// 10 mm above back to 90 mm up the left edge, and leaves the carriage
// there, near where it began. Nearest next ends at 100 mm along the
// bottom, six seconds' way from there: the plan counts the way back and
// keeps the file's order, so it is never shown slower than the file.
TEST(PlanSummary, ThePlanCountsTheWayToWhereTheFileLeavesTheCarriage) {
  testing::TemporaryFolder folder;
  const std::string drawing = folder.file("back-home.hpgl", "IN;SP1;PU4000,0;PD16000,0;PU16000,400;PD0,3600;PU;");
  const testing::RunResult file = testing::run_program({"--batch", "--pace", "none", "--dialect", "hpgl", drawing});
  ASSERT_EQ(file.status, 0) << file.err;
  const std::string file_time = line_of(file.out, "plotting time: ").substr(15);
  const testing::RunResult planned =
      testing::run_program({"--batch", "--pace", "none", "--dialect", "hpgl", "--optimize", drawing});
  ASSERT_EQ(planned.status, 0) << planned.err;
  EXPECT_EQ(line_of(planned.out, "plotting time: "),
            "plotting time: " + file_time + " (in the file's order " + file_time + ")")
      << planned.out;
  EXPECT_EQ(line_of(planned.out, "pen-up travel: "), "pen-up travel: 0.01 m (in the file's order 0.01 m)");
}

}  // namespace
}  // namespace xy
