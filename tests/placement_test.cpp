// Placement: a known rectangle put exactly where each option says, the
// rounding done once after placing, and the cut to the travel with its
// counts of strokes cut and dropped.

#include <gtest/gtest.h>

#include <array>
#include <vector>

#include "hpgl/plan/clip.h"
#include "hpgl/plan/placement.h"

namespace xy::hpgl::plan {
namespace {

// The rectangle of the cases: 400 x 200 steps with its lower left corner
// at 100, 200; its corners lower left, lower right, upper right, upper left.
constexpr std::array<ExactPoint, 4> kCorners = {{{100, 200}, {500, 200}, {500, 400}, {100, 400}}};

// Two opposite corners are enough to span a box, and a single point gives one without width or
// height, as the dot below needs.
Bounds bounds_of(std::initializer_list<ExactPoint> points) {
  Bounds bounds;
  for (const ExactPoint p : points) bounds.add(p);
  return bounds;
}

// Only scale and rotation are set here; the cases add any other option to the returned copy.
PlacementOptions options(double scale = 1, int rotation = 0) {
  PlacementOptions o;
  o.scale = scale;
  o.rotation = rotation;
  return o;
}

// The corners are compared one by one, not as a box, since turns of 90 and 270 degrees fill the
// same box, X 100 to 300 and Y 200 to 600, and differ only in which corner lands where.
TEST(Placement, PutsAKnownRectangleWhereEachOptionSays) {
  struct Case {
    const char* name;
    PlacementOptions options;
    std::array<StepPoint, 4> corners;
  };
  // Offsets are in millimetres and the corners in steps, ten to the millimetre: 10,-5 moves 100,
  // 200 to 200, 150.
  PlacementOptions offset = options();
  offset.offset_x = 10, offset.offset_y = -5;
  PlacementOptions at_pen = options();
  at_pen.origin = Origin::kPen;
  // The turned box is 200 x 400, doubled to 400 x 800 from 100, 200. The lower left corner becomes
  // its lower right one, 500, 200, and the shift of 10, 20 steps applied last gives 510, 220.
  // Shifting before scaling would double the shift.
  PlacementOptions all = options(2, 90);
  all.offset_x = 1, all.offset_y = 2;
  // The smaller of the two factors wins: 4000 / 400 = 10 against 2770 / 200 = 13.85. The height is
  // then 2000, centred from (2970 - 2000) / 2 = 485.
  PlacementOptions fit = options();
  fit.fit = true;
  PlacementOptions fit_turned = fit;
  fit_turned.rotation = 90;
  PlacementOptions fit_wide_margin = fit;
  fit_wide_margin.margin = 50;
  const std::vector<Case> cases = {
      {"as given", options(), {{{100, 200}, {500, 200}, {500, 400}, {100, 400}}}},
      {"--scale 2 about the lower left corner", options(2), {{{100, 200}, {900, 200}, {900, 600}, {100, 600}}}},
      {"--scale 0.5", options(0.5), {{{100, 200}, {300, 200}, {300, 300}, {100, 300}}}},
      // Counter-clockwise: the bottom edge (pointing +x) points +y, and the
      // box's lower left corner is where it was.
      {"--rotate 90", options(1, 90), {{{300, 200}, {300, 600}, {100, 600}, {100, 200}}}},
      {"--rotate 180", options(1, 180), {{{500, 400}, {100, 400}, {100, 200}, {500, 200}}}},
      {"--rotate 270", options(1, 270), {{{100, 600}, {100, 200}, {300, 200}, {300, 600}}}},
      {"--offset 10,-5 (mm)", offset, {{{200, 150}, {600, 150}, {600, 350}, {200, 350}}}},
      {"--origin pen, the pen at 1000, 700", at_pen, {{{1100, 900}, {1500, 900}, {1500, 1100}, {1100, 1100}}}},
      {"--scale 2 --rotate 90 --offset 1,2: turned, scaled, then shifted", all,
       {{{510, 220}, {510, 1020}, {110, 1020}, {110, 220}}}},
      // 4000 x 2770 steps of room on A3 less 10 mm: ten times, centred.
      {"--fit", fit, {{{100, 485}, {4100, 485}, {4100, 2485}, {100, 2485}}}},
      // Turned it is 200 x 400: 2770 / 400 times high, 1385 steps wide
      // from 1407.5, which rounds up.
      {"--fit --rotate 90", fit_turned, {{{2793, 100}, {2793, 2870}, {1408, 2870}, {1408, 100}}}},
      // 3200 x 1970 of room: 3200 / 400 = 8 times, 3200 x 1600.
      {"--fit --margin 50", fit_wide_margin, {{{500, 685}, {3700, 685}, {3700, 2285}, {500, 2285}}}},
  };
  const Bounds rectangle = bounds_of({kCorners[0], kCorners[2]});
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The pen's place is given to every case, but only the one with Origin::kPen may move by it:
    // 100 + 1000, 200 + 700.
    const Placement placement(c.options, rectangle, TravelSize{4200, 2970}, StepPoint{1000, 700});
    for (std::size_t i = 0; i < 4; ++i) EXPECT_EQ(placement.place(kCorners[i]), c.corners[i]) << "corner " << i;
  }
}

// A box without width or height gives no factor on that axis, as the division would be by zero;
// the axis is still centred, at 4200 / 2 = 2100 or 2970 / 2 = 1485.
TEST(Placement, DrawingsWithoutAnExtentFitAtTheTravelsMiddle) {
  PlacementOptions fit;
  fit.fit = true;
  const Placement dot(fit, bounds_of({{300, 300}}), TravelSize{4200, 2970}, {});
  EXPECT_EQ(dot.place({300, 300}), (StepPoint{2100, 1485}));
  // A level line: only its width limits the factor.
  const Placement line(fit, bounds_of({{100, 200}, {500, 200}}), TravelSize{4200, 2970}, {});
  EXPECT_EQ(line.place({100, 200}), (StepPoint{100, 1485}));
  EXPECT_EQ(line.place({500, 200}), (StepPoint{4100, 1485}));
  // The width alone gives 4000 / 400 = 10.
  EXPECT_DOUBLE_EQ(line.factor(), 10.0);
}

TEST(Placement, RoundsOnceAfterPlacing) {
  const Placement placement(options(2), bounds_of({kCorners[0], kCorners[2]}), TravelSize{4200, 2970}, {});
  // 100 + 2 x 200.3 = 500.6: step 501. Rounded first, 300.3 would be 300
  // and the place 500.
  EXPECT_EQ(placement.place({300.3, 300.3}), (StepPoint{501, 401}));
  // map() gives the place before rounding: 100 + 2 x 200.25 stays 500.5.
  EXPECT_DOUBLE_EQ(placement.map({300.25, 300}).x, 500.5);
}

// Each stroke gets a default style, which strokes_of() leaves out of the comparison.
Drawing drawing_of(const std::vector<std::vector<StepPoint>>& strokes) {
  Drawing drawing;
  for (const auto& points : strokes) {
    drawing.begin_stroke({});
    for (const StepPoint p : points) drawing.add_point(p);
    drawing.end_stroke();
  }
  return drawing;
}

// Copies the points into plain vectors, so that one comparison checks the strokes, their order and
// the order of the points in each.
std::vector<std::vector<StepPoint>> strokes_of(const Drawing& drawing) {
  std::vector<std::vector<StepPoint>> strokes;
  for (std::size_t s = 0; s < drawing.size(); ++s) {
    const auto points = drawing.points(s);
    strokes.emplace_back(points.begin(), points.end());
  }
  return strokes;
}

// A stroke is counted once however many pieces are left: the one out at the top and back in
// becomes two strokes but counts as one cut. Edges belong to the travel, so Y 800 stays and the
// dot at 801 goes. A line that meets the travel in a single point is dropped, not kept as a dot.
TEST(Clip, KeepsWhatLiesOnTheTravelAndCountsTheRest) {
  struct Case {
    const char* name;
    std::vector<std::vector<StepPoint>> given, kept;
    std::uint64_t cut, dropped;
  };
  // For the rounded cut, the line from -100, 0 to 100, 3 crosses X 0 at Y 1.5, which becomes step
  // 2.
  const std::vector<Case> cases = {
      {"on the travel, edges included", {{{0, 100}, {0, 800}, {1000, 800}}}, {{{0, 100}, {0, 800}, {1000, 800}}}, 0, 0},
      {"across the right edge", {{{900, 100}, {1100, 100}}}, {{{900, 100}, {1000, 100}}}, 1, 0},
      {"out at the top and back in", {{{500, 700}, {500, 900}, {600, 900}, {600, 700}}},
       {{{500, 700}, {500, 800}}, {{600, 800}, {600, 700}}}, 1, 0},
      {"in from the left, the cut point rounded", {{{-100, 0}, {100, 3}}}, {{{0, 2}, {100, 3}}}, 1, 0},
      {"wholly off it", {{{-100, -100}, {-50, -10}}}, {}, 0, 1},
      {"touching its corner only", {{{-100, 100}, {100, -100}}}, {}, 0, 1},
      {"a dot on it and a dot off it", {{{10, 10}}, {{10, 801}}}, {{{10, 10}}}, 0, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // New for each case, so that no count carries over from the case before.
    ClipCounts counts;
    const Drawing kept = clip_to_travel(drawing_of(c.given), TravelSize{1000, 800}, counts);
    EXPECT_EQ(strokes_of(kept), c.kept);
    EXPECT_EQ(counts.cut, c.cut);
    EXPECT_EQ(counts.dropped, c.dropped);
  }
}

TEST(Clip, ADrawingAtNegativeCoordinatesIsDroppedAsGivenAndKeptFitted) {
  const std::vector<std::vector<StepPoint>> strokes = {{{-2000, -1500}, {-1000, -1500}}, {{-1500, -1000}, {-1500, -500}}};
  // The bounds must take in both strokes before anything is placed, as one factor and one shift
  // serve the whole drawing. The first stroke alone has no height and the second no width;
  // together they span 1000 x 1000 steps.
  Bounds bounds;
  for (const auto& stroke : strokes)
    for (const StepPoint p : stroke) bounds.add({static_cast<double>(p.x), static_cast<double>(p.y)});
  for (const bool fit : {false, true}) {
    SCOPED_TRACE(fit ? "--fit" : "as given");
    PlacementOptions o;
    o.fit = fit;
    // Fitted, the factor is the smaller of 4000 / 1000 and 2770 / 1000, so 2.77, and the drawing
    // fills X 715 to 3485 and Y 100 to 2870.
    const Placement placement(o, bounds, TravelSize{4200, 2970}, {});
    Drawing placed;
    for (const auto& stroke : strokes) {
      placed.begin_stroke({});
      for (const StepPoint p : stroke) placed.add_point(placement.place({static_cast<double>(p.x), static_cast<double>(p.y)}));
      placed.end_stroke();
    }
    ClipCounts counts;
    const Drawing kept = clip_to_travel(placed, TravelSize{4200, 2970}, counts);
    EXPECT_EQ(kept.size(), fit ? 2u : 0u);
    EXPECT_EQ(counts.dropped, fit ? 0u : 2u);
    // Nothing is cut either way: as given both strokes lie wholly off the travel, and fitted the
    // margin keeps them clear of its edges.
    EXPECT_EQ(counts.cut, 0u);
  }
}

}  // namespace
}  // namespace xy::hpgl::plan
