// The placement end to end, through the program: a known rectangle of
// 100 by 50 mm, its lower left corner at (100, 50) mm, drawn where each
// option puts it on the 420 by 297 mm travel, as the summary's bounds
// (the steps the carriage drew at) say; the pen standing elsewhere for
// --origin pen; and a drawing at negative coordinates, as Dia writes it,
// plotted with --fit and warned of without.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "fakes/application_run.h"
#include "fakes/typing_rig.h"
#include "hpgl/plan_stage.h"

namespace xy {
namespace {

// 40 plotter units a millimetre.
constexpr const char* kRectangle = "IN;SP1;PU4000,2000;PD8000,2000,8000,4000,4000,4000,4000,2000;PU;";

std::string bounds_line(const std::string& summary) {
  const auto at = summary.find("\nbounds: ");
  return at == std::string::npos ? "" : summary.substr(at + 1, summary.find('\n', at + 1) - at - 1);
}

TEST(PlacementCli, PutsTheRectangleWhereEachOptionSays) {
  testing::TemporaryFolder folder;
  const std::string drawing = folder.file("rectangle.hpgl", kRectangle);
  const struct {
    const char* name;
    std::vector<std::string> options;
    const char* bounds;
  } cases[] = {
      {"as drawn", {"--rotate", "0"}, "bounds: X 100.0 to 200.0 mm, Y 50.0 to 100.0 mm"},
      {"as drawn, planned", {"--optimize"}, "bounds: X 100.0 to 200.0 mm, Y 50.0 to 100.0 mm"},
      {"twice as large about its lower left", {"--scale", "2"}, "bounds: X 100.0 to 300.0 mm, Y 50.0 to 150.0 mm"},
      {"half as large", {"--scale", "0.5", "--optimize"}, "bounds: X 100.0 to 150.0 mm, Y 50.0 to 75.0 mm"},
      {"turned a quarter about its lower left", {"--rotate", "90"},
       "bounds: X 100.0 to 150.0 mm, Y 50.0 to 150.0 mm"},
      {"turned half", {"--rotate", "180"}, "bounds: X 100.0 to 200.0 mm, Y 50.0 to 100.0 mm"},
      {"turned three quarters and scaled", {"--rotate", "270", "--scale", "1.5"},
       "bounds: X 100.0 to 175.0 mm, Y 50.0 to 200.0 mm"},
      {"moved after the rest", {"--scale", "2", "--offset", "10,-20"},
       "bounds: X 110.0 to 310.0 mm, Y 30.0 to 130.0 mm"},
      {"fitted within the default margin, centred", {"--fit"}, "bounds: X 10.0 to 410.0 mm, Y 48.5 to 248.5 mm"},
      {"fitted within 50 mm", {"--fit", "--margin", "50"}, "bounds: X 50.0 to 370.0 mm, Y 68.5 to 228.5 mm"},
      {"fitted when turned", {"--fit", "--rotate", "90", "--optimize"},
       "bounds: X 140.8 to 279.3 mm, Y 10.0 to 287.0 mm"},
      {"the origin at the pen, which stands at the travel's origin in a batch run", {"--origin", "pen"},
       "bounds: X 100.0 to 200.0 mm, Y 50.0 to 100.0 mm"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<std::string> arguments{"--batch", "--pace", "none", "--dialect", "hpgl"};
    arguments.insert(arguments.end(), c.options.begin(), c.options.end());
    arguments.push_back(drawing);
    const testing::RunResult result = testing::run_program(arguments);
    EXPECT_EQ(result.status, 0) << result.err;
    EXPECT_EQ(bounds_line(result.out), c.bounds) << result.out;
    EXPECT_EQ(result.err, "");
  }
}

// --origin pen: the drawing's origin where the pen stands as the run
// starts, here 30 mm right of and 20 mm above the travel's origin.
TEST(PlacementCli, TheOriginAtThePenIsWhereThePenStands) {
  testing::TypingRig rig;
  hpgl::PlanSettings settings;
  settings.placement.origin = hpgl::plan::Origin::kPen;
  rig.program->choose_dialect(input::DialectName::kHpgl, settings);
  rig.program->motion.plot_to_steps(300, 200);
  rig.port.events.clear();
  rig.draw(kRectangle);
  // The pulses from (300, 200) steps: up to the rectangle's corner, then
  // around it with the pen down.
  const std::vector<std::string> pulses = testing::pulses_with_pen(rig.port.events);
  std::int64_t x = 300, y = 200, min_x = 1 << 30, min_y = 1 << 30, max_x = -1, max_y = -1;
  for (const std::string& pulse : pulses) {
    (pulse[0] == 'X' ? x : y) += pulse[1] == '+' ? 1 : -1;
    if (pulse[2] != 'd') continue;
    min_x = std::min(min_x, x), max_x = std::max(max_x, x);
    min_y = std::min(min_y, y), max_y = std::max(max_y, y);
  }
  EXPECT_EQ(min_x, 1300);
  EXPECT_EQ(max_x, 2300);
  EXPECT_EQ(min_y, 700);
  EXPECT_EQ(max_y, 1200);
}

// A drawing below and left of the origin, as Dia writes it: without a
// placement nothing of it lies on the travel, and the run says so and
// names the options that bring it on; with --fit it is drawn whole. One
// lying partly off is cut at the edge and counted, planned or not.
TEST(PlacementCli, ADrawingOffTheTravelPlotsWithFitAndIsWarnedOfWithout) {
  testing::TemporaryFolder folder;
  const std::string negative =
      folder.file("negative.hpgl", "IN;PU-8000,-4000;PD-4000,-4000,-4000,-2000,-8000,-2000,-8000,-4000;PU;");
  const std::string partly =
      folder.file("partly.hpgl", "IN;PU-4000,2000;PD4000,2000,4000,4000,-4000,4000,-4000,2000;PU;PA400,400;PD800,400;PU;");
  const struct {
    const char* name;
    std::string drawing;
    std::vector<std::string> options;
    const char* bounds;
    const char* summary_line;  // the off-travel line, or empty: none
    const char* warning;       // the part of the warning on standard error, or empty: none
  } cases[] = {
      {"wholly off, as the file gives it", negative, {}, "bounds: none", "off the travel: 0 strokes cut, 1 dropped\n",
       "lies wholly off the travel (1 stroke not drawn): --fit scales it onto the travel, --offset X,Y moves it"},
      {"wholly off, planned", negative, {"--optimize"}, "bounds: none", "off the travel: 0 strokes cut, 1 dropped\n",
       "lies wholly off the travel (1 stroke not drawn)"},
      {"wholly off, fitted", negative, {"--fit"}, "bounds: X 10.0 to 410.0 mm, Y 48.5 to 248.5 mm", "", ""},
      {"wholly off, moved on", negative, {"--offset", "250,150"}, "bounds: X 50.0 to 150.0 mm, Y 50.0 to 100.0 mm",
       "", ""},
      {"partly off, as the file gives it", partly, {}, "bounds: X 0.0 to 100.0 mm, Y 10.0 to 100.0 mm",
       "off the travel: 1 stroke cut, 0 dropped\n", "lies partly off the travel (1 stroke cut at its edge): --fit"},
      {"partly off, planned", partly, {"--optimize"}, "bounds: X 0.0 to 100.0 mm, Y 10.0 to 100.0 mm",
       "off the travel: 1 stroke cut, 0 dropped\n", "lies partly off the travel (1 stroke cut at its edge)"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<std::string> arguments{"--batch", "--pace", "none", "--dialect", "hpgl"};
    arguments.insert(arguments.end(), c.options.begin(), c.options.end());
    arguments.push_back(c.drawing);
    const testing::RunResult result = testing::run_program(arguments);
    EXPECT_EQ(result.status, 0) << result.err;
    EXPECT_EQ(bounds_line(result.out), c.bounds) << result.out;
    EXPECT_NE(result.out.find("steps lost: X 0, Y 0\n"), std::string::npos) << result.out;
    if (*c.summary_line) {
      EXPECT_NE(result.out.find(c.summary_line), std::string::npos) << result.out;
      EXPECT_NE(result.err.find(c.warning), std::string::npos) << result.err;
    } else {
      EXPECT_EQ(result.out.find("off the travel"), std::string::npos) << result.out;
      EXPECT_EQ(result.err, "");
    }
  }
}

}  // namespace
}  // namespace xy
