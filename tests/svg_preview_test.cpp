// The preview as a reader sees it: every example's SVG is a valid SVG with
// its legend; steps lost alternately at two stops in a corner make a small
// SVG that a renderer takes; a small circle keeps its chords within
// 0.02 mm; --svg-fit crops the view; and at the real pace the drawing is
// rewritten while it is drawn (on a fake clock).

#include <dirent.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "app/application.h"
#include "driver/driver.h"
#include "fakes/files.h"
#include "fakes/plotter_rig.h"
#include "plotter/plotter_port.h"
#include "preview/svg.h"

namespace xy {
namespace {

using plotter::StepPoint;

// The shell's own lookup decides, by its exit status, whether a tool can be run. Tests use this to
// skip a check that needs an outside program instead of failing where it is not installed.
bool tool_present(const char* tool) {
  return std::system((std::string("command -v ") + tool + " >/dev/null 2>&1").c_str()) == 0;
}

// Runs the program in batch mode on `drawing` with its SVG to `svg`.
int run_batch(const std::string& drawing, const std::string& svg, bool fit = false) {
  // The argv pointers built below point into these strings, so every argument has to be in the
  // vector before the first c_str() is taken. A later push_back could move the strings and leave
  // the pointers dangling.
  std::vector<std::string> arguments = {"xy4140", "--batch", "--pace", "none", "--svg", svg};
  if (fit) arguments.push_back("--svg-fit");
  arguments.push_back(drawing);
  std::vector<const char*> argv;
  for (const auto& argument : arguments) argv.push_back(argument.c_str());
  // The program's output and messages go to temporary files that vanish on closing, which keeps
  // them out of the test log. Callers judge the run by its returned status and the SVG it wrote.
  std::FILE* out = std::tmpfile();
  std::FILE* err = std::tmpfile();
  const int status = app::run_application(static_cast<int>(argv.size()), argv.data(), out, err);
  std::fclose(out);
  std::fclose(err);
  return status;
}

// The process id in the name keeps test processes running at the same time from overwriting each
// other's files. The tests unlink what they create.
std::string scratch(const std::string& name) {
  return "/tmp/xy4140_preview_" + std::to_string(::getpid()) + "_" + name;
}

// The four numbers of the first viewBox="x y width height", as written.
std::vector<std::string> view_box_of(const std::string& svg) {
  // The numbers stay strings so that a test can check how they are written, such as "-5". Without
  // a viewBox the result is empty, which is why callers assert a size of four before they index
  // it.
  const std::string attribute = "viewBox=\"";
  const std::size_t at = svg.find(attribute);
  if (at == std::string::npos) return {};
  const std::size_t end = svg.find('"', at + attribute.size());
  std::istringstream numbers(svg.substr(at + attribute.size(), end - at - attribute.size()));
  std::vector<std::string> box;
  for (std::string number; numbers >> number;) box.push_back(number);
  return box;
}

// The search goes on one character behind each hit, not behind the whole match, so overlapping
// occurrences would be counted as well. The tags looked for here cannot overlap themselves.
std::size_t count_of(const std::string& text, const std::string& what) {
  std::size_t count = 0;
  for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1))
    ++count;
  return count;
}

TEST(SvgPreview, EveryExampleIsAValidSvgWithItsLegend) {
  if (!tool_present("xmllint")) GTEST_SKIP() << "xmllint is not installed";
  std::vector<std::string> examples;
  if (DIR* folder = ::opendir(XY4140_EXAMPLES)) {
    while (const dirent* entry = ::readdir(folder)) {
      const std::string name = entry->d_name;
      // The size check leaves out a file called just ".hpg".
      if (name.size() > 4 && name.ends_with(".hpg")) examples.push_back(name);
    }
    ::closedir(folder);
  }
  // A folder that cannot be opened leaves the list empty. Without this check the loops below would
  // run no case and the test would pass having tested nothing.
  ASSERT_FALSE(examples.empty());
  for (const bool fit : {false, true}) {
    for (const std::string& example : examples) {
      SCOPED_TRACE(example + (fit ? " with --svg-fit" : ""));
      const std::string svg = scratch("example.svg");
      ASSERT_EQ(run_batch(std::string(XY4140_EXAMPLES) + "/" + example, svg, fit), 0);
      EXPECT_EQ(std::system(("xmllint --noout " + svg + " 2>/dev/null").c_str()), 0) << "not well-formed";
      const std::string text = testing::read_file(svg);
      EXPECT_EQ(count_of(text, "<g id=\"strokes\""), 1u);
      EXPECT_EQ(count_of(text, "<rect id=\"travel\""), 1u);
      EXPECT_EQ(count_of(text, "<g id=\"legend\""), 1u);
      EXPECT_NE(text.find(">pen 1: "), std::string::npos) << "the legend names the pen";
      EXPECT_NE(text.find(">pen-up travel: "), std::string::npos);
      EXPECT_NE(text.find(">steps lost: "), std::string::npos);
      EXPECT_NE(text.find(" mm</text>"), std::string::npos) << "a scale bar in mm";
      // Nothing but pen groups within the strokes.
      const std::size_t strokes = text.find("<g id=\"strokes\"");
      // The pen-up group marks the end of the strokes, so the text between the two must not
      // mention the legend. This holds only while the strokes are written before the pen-up group.
      const std::size_t after = text.find("<g id=\"pen-up\"");
      ASSERT_NE(after, std::string::npos);
      EXPECT_EQ(text.substr(strokes, after - strokes).find("legend"), std::string::npos);
      ::unlink(svg.c_str());
    }
  }
}

TEST(SvgPreview, StepsLostAlternatelyInACornerMakeASmallSvgThatRenders) {
  const std::string svg = scratch("corner.svg");
  ASSERT_EQ(run_batch(XY4140_TEST_DATA "/svg/corner_stops.hpg", svg), 0);
  const std::string text = testing::read_file(svg);
  EXPECT_LT(text.size(), 20000u);
  // Steps lost in turn at the two stops must be gathered into a few marks. The lower bound asks
  // for at least two, the upper one and the size limit catch a file that grows with every lost
  // step.
  const std::size_t marks = count_of(text, "<g><title>");
  EXPECT_GE(marks, 2u) << "one mark per stop and stretch";
  EXPECT_LE(marks, 8u);
  EXPECT_NE(text.find("steps lost at the X- end stop"), std::string::npos);
  EXPECT_NE(text.find("steps lost at the Y- end stop"), std::string::npos);
  if (tool_present("rsvg-convert")) {
    const std::string png = scratch("corner.png");
    EXPECT_EQ(std::system(("rsvg-convert " + svg + " -o " + png + " 2>/dev/null").c_str()), 0);
    ::unlink(png.c_str());
  }
  ::unlink(svg.c_str());
}

// The corners of the polylines of `svg`, in steps.
std::vector<std::vector<StepPoint>> polylines_of(const std::string& svg) {
  // The key is matched as plain text, so a change in the order or spacing of the polyline's
  // attributes makes this find nothing. Each match adds one stroke to the result.
  std::vector<std::vector<StepPoint>> result;
  const std::string key = "<polyline fill=\"none\" points=\"";
  for (std::size_t at = svg.find(key); at != std::string::npos; at = svg.find(key, at + 1)) {
    const std::size_t start = at + key.size();
    std::istringstream points(svg.substr(start, svg.find('"', start) - start));
    result.emplace_back();
    for (std::string point; points >> point;) {
      const double x = std::stod(point.substr(0, point.find(',')));
      // SVG's Y axis points down, so the sign is turned back. Coordinates are in millimetres at
      // ten steps each: the point "200,-201.3" becomes step (2000, 2013), with the rounding taking
      // up errors of the decimal text.
      const double y = -std::stod(point.substr(point.find(',') + 1));
      result.back().push_back(StepPoint{static_cast<std::int32_t>(std::lround(x * 10)),
                                        static_cast<std::int32_t>(std::lround(y * 10))});
    }
  }
  return result;
}

// The distance in steps from p to the nearest point of any segment of the stroke. A stroke of
// fewer than two points has no segment and gives 1e9, which fails any tolerance.
double distance_to_stroke(StepPoint p, const std::vector<StepPoint>& stroke) {
  double nearest = 1e9;
  for (std::size_t i = 1; i < stroke.size(); ++i) {
    const double ax = stroke[i - 1].x, ay = stroke[i - 1].y;
    const double dx = stroke[i].x - ax, dy = stroke[i].y - ay;
    const double length = dx * dx + dy * dy;
    // length is the squared length, so t is the share of the segment at which p projects, and the
    // clamp keeps it between the ends. From (0, 0) to (10, 0), the point (12, 0) gives t = 1.2,
    // clamped to 1, and a distance of 2. A segment of no length takes t = 0 to avoid dividing by
    // zero.
    const double t = std::clamp(length == 0 ? 0 : ((p.x - ax) * dx + (p.y - ay) * dy) / length, 0.0, 1.0);
    nearest = std::min(nearest, std::hypot(p.x - ax - t * dx, p.y - ay - t * dy));
  }
  return nearest;
}

// The travel of the drawings below: 400 x 400 mm.
constexpr plotter::Travel kTravel{4000, 4000};

TEST(SvgPreview, ASmallCircleKeepsItsChordsWithinTwoHundredthsOfAMillimetre) {
  struct Case {
    const char* name;
    int chords;
  } cases[] = {{"36 chords", 36}, {"72 chords", 72}, {"18 chords", 18}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    testing::DrawingRig p(kTravel);
    // A circle of 1.25 mm (12.5 steps) around (2000, 2000), its chords' ends
    // rounded to whole steps as the driver moves to them.
    std::vector<StepPoint> ends;
    // The bound is inclusive, so the last end repeats the first and closes the circle. Rounding
    // goes half away from zero: at angle 0, 2012.5 becomes 2013 and the end is (2013, 2000).
    for (int i = 0; i <= c.chords; ++i) {
      const double angle = 2 * M_PI * i / c.chords;
      ends.push_back(StepPoint{static_cast<std::int32_t>(std::lround(2000 + 12.5 * std::cos(angle))),
                               static_cast<std::int32_t>(std::lround(2000 + 12.5 * std::sin(angle)))});
    }
    // The pen travels to the first end while still up, and stays down from there to the last one.
    // That makes the circle a single stroke, which the size check below expects.
    p.driver.drv_move_to(static_cast<std::uint16_t>(ends[0].x), static_cast<std::uint16_t>(ends[0].y));
    p.driver.drv_pen(4);
    for (const StepPoint& end : ends)
      p.driver.drv_move_to(static_cast<std::uint16_t>(end.x), static_cast<std::uint16_t>(end.y));
    p.driver.drv_pen(0);
    const auto strokes = polylines_of(p.drawing.render());
    ASSERT_EQ(strokes.size(), 1u);
    // The limit of 0.02 mm is 0.2 steps at 0.1 mm a step. An end need not be a corner of the
    // polyline itself, it only has to lie that close to the drawn line. The 1e-9 allows for
    // floating-point error.
    for (const StepPoint& end : ends) EXPECT_LE(distance_to_stroke(end, strokes[0]), 0.2 + 1e-9);
  }
}

TEST(SvgPreview, FitCropsTheViewToTheDrawingWithAMargin) {
  // The drawing's units are 40 to the millimetre: 4000 is 100 mm and 4400 is 110 mm, so the two
  // pen-down lines are two sides of a 10 mm square.
  const std::string drawing = scratch("small.hpg");
  { std::ofstream(drawing) << "IN;SP1;PU4000,4000;PD4400,4000,4400,4400;PU;"; }  // 10 mm at 100 mm
  const std::string whole = scratch("whole.svg"), fit = scratch("fit.svg");
  ASSERT_EQ(run_batch(drawing, whole), 0);
  ASSERT_EQ(run_batch(drawing, fit, true), 0);
  const std::string whole_text = testing::read_file(whole), fit_text = testing::read_file(fit);
  const std::vector<std::string> whole_box = view_box_of(whole_text), fit_box = view_box_of(fit_text);
  ASSERT_EQ(whole_box.size(), 4u) << whole_text.substr(0, 400);
  ASSERT_EQ(fit_box.size(), 4u) << fit_text.substr(0, 400);
  EXPECT_EQ(whole_box[0], "-5") << "the whole travel and its margin";
  // The travel is 420 mm wide with 5 mm on either side: 420 + 2 x 5 = 430.
  EXPECT_EQ(whole_box[2], "430");
  // The 10 mm square from (100, 100) mm with a 2 mm margin: 98 to 112 mm
  // up, and across as wide as the legend's widest line needs ("travel 420 x
  // 297 mm" at its smallest text), about the square's middle.
  EXPECT_EQ(fit_box[1], "-112");
  const double left = std::stod(fit_box[0]), width = std::stod(fit_box[2]);
  EXPECT_LE(left, 98.0);
  EXPECT_GE(left + width, 112.0);
  EXPECT_GT(width, 25.0) << "room for the legend, not only the 14 mm of the square";
  EXPECT_NEAR(left + width / 2, 105.0, 0.1);
  EXPECT_NE(fit_text.find("<rect id=\"travel\" x=\"0\" y=\"-297\" width=\"420\" height=\"297\""),
            std::string::npos)
      << "the travel keeps the origin at its lower left";
  for (const auto& path : {drawing, whole, fit}) ::unlink(path.c_str());
}

TEST(SvgPreview, APacedDrawingIsRewrittenWhileItIsDrawn) {
  testing::DrawingRig p(kTravel, plotter::Pace::kReal);
  // Pace::kReal makes the driver's waits take real time, so both delays are cut to the minimum to
  // keep the test short. They have to be set before the first move.
  p.driver.settings.step_delay = 1;  // a few microseconds a step
  p.driver.settings.pen_delay = 1;
  const std::string svg = scratch("live.svg");
  std::int64_t now_ms = 0;
  // Each look at the clock finds a second gone.
  p.drawing.set_live(svg, 3000, [&now_ms] { return now_ms += 1000; });
  p.driver.drv_move_to(100, 100);
  p.driver.drv_pen(4);
  p.driver.drv_move_to(600, 300);
  // The pen is still down here and nothing has asked for a render, so this write can only have
  // come from within the drawing itself.
  EXPECT_GE(p.drawing.live_writes(), 1u) << "written during the first stroke";
  const std::string during = testing::read_file(svg);
  EXPECT_TRUE(during.ends_with("</svg>\n")) << "a complete file";
  EXPECT_EQ(polylines_of(during).size(), 1u) << "the stroke under way, as far as it goes";
  p.driver.drv_move_to(600, 900);
  p.driver.drv_pen(0);
  p.driver.drv_move_to(0, 0);
  // Further moves must cause further writes with new content. The file is read as the last live
  // write left it, and its closing tag shows that it is whole.
  const std::uint64_t writes = p.drawing.live_writes();
  EXPECT_GT(writes, 1u);
  const std::string later = testing::read_file(svg);
  EXPECT_TRUE(later.ends_with("</svg>\n"));
  EXPECT_NE(later, during);
  ::unlink(svg.c_str());
}

}  // namespace
}  // namespace xy
