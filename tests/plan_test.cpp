// The planner over drawings made for the purpose: the same ink in every
// plan, never more pen-up travel than the plain nearest-next order, never
// more time than the file's order, one pen change a pen and page, the same
// plan for the same drawing, and strokes that meet drawn without a lift.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "hpgl/plan/cost.h"
#include "hpgl/plan/figures.h"
#include "hpgl/plan/improve.h"
#include "hpgl/plan/planner.h"

namespace xy::hpgl::plan {
namespace {

// A small random source of its own: the same drawings with every library.
class Random {
 public:
  explicit Random(std::uint64_t seed) : state_(seed * 0x9E3779B97F4A7C15ull + 1) {}
  std::uint32_t below(std::uint32_t bound) {
    state_ ^= state_ << 13, state_ ^= state_ >> 7, state_ ^= state_ << 17;
    return static_cast<std::uint32_t>(state_ % bound);
  }
  bool chance(std::uint32_t percent) { return below(100) < percent; }

 private:
  std::uint64_t state_;
};

struct Recipe {
  std::uint32_t seed = 1;
  std::uint32_t strokes = 100;
  std::uint32_t pens = 1;    // pens 1 .. pens, and 0 (no pen) when pens > 2
  std::uint32_t pages = 1;
  std::uint32_t area = 2000;  // steps square the strokes lie in
  std::uint32_t grid = 1;     // points on multiples of it, so that ends meet
  bool mixed_speeds = false;
  bool pens_in_runs = false;  // the file asks for each pen once a page
};

std::string describe(const Recipe& r) {
  return "seed " + std::to_string(r.seed) + ", " + std::to_string(r.strokes) + " strokes, " +
         std::to_string(r.pens) + " pens, " + std::to_string(r.pages) + " pages, area " + std::to_string(r.area) +
         ", grid " + std::to_string(r.grid) + (r.mixed_speeds ? ", mixed speeds" : "") +
         (r.pens_in_runs ? ", pens in runs" : "");
}

// Segments, polylines, closed shapes and dots, on pages in order.
Drawing make_drawing(const Recipe& r) {
  Random random(r.seed);
  Drawing drawing;
  const auto place = [&] {
    const std::uint32_t cells = std::max<std::uint32_t>(1, r.area / r.grid);
    return StepPoint{static_cast<std::int32_t>(random.below(cells) * r.grid),
                     static_cast<std::int32_t>(random.below(cells) * r.grid)};
  };
  for (std::uint32_t i = 0; i < r.strokes; ++i) {
    StrokeStyle style;
    style.page = 1 + i * r.pages / r.strokes;
    const std::uint32_t pen_count = r.pens > 2 ? r.pens + 1 : r.pens;
    const std::uint32_t pen = r.pens_in_runs ? (i * pen_count / r.strokes) % pen_count : random.below(pen_count);
    style.pen = static_cast<std::int32_t>(r.pens > 2 ? pen : pen + 1);
    style.step_delay = r.mixed_speeds && random.chance(30) ? 5150 : 4000;
    drawing.begin_stroke(style);
    const std::uint32_t kind = random.below(10);
    const StepPoint first = place();
    drawing.add_point(first);
    if (kind == 0) {  // a dot
    } else if (kind <= 4) {  // a segment
      drawing.add_point(place());
    } else if (kind <= 7) {  // a polyline
      const std::uint32_t corners = 2 + random.below(6);
      for (std::uint32_t c = 0; c < corners; ++c) drawing.add_point(place());
    } else {  // a closed shape
      const std::uint32_t corners = 2 + random.below(8);
      for (std::uint32_t c = 0; c < corners; ++c) drawing.add_point(place());
      drawing.add_point(first);
    }
    drawing.end_stroke();
  }
  return drawing;
}

std::vector<Recipe> recipes() {
  std::vector<Recipe> rows;
  std::uint32_t seed = 1;
  for (const std::uint32_t strokes : {1u, 2u, 7u, 40u, 300u})
    for (const std::uint32_t pens : {1u, 3u})
      for (const std::uint32_t grid : {1u, 100u})
        for (const bool runs : {false, true}) {
          Recipe r;
          r.seed = seed++;
          r.strokes = strokes;
          r.pens = pens;
          r.pages = strokes >= 40 ? 1 + seed % 3 : 1;
          r.grid = grid;
          r.area = grid == 1 ? 3000 : 1000;
          r.mixed_speeds = seed % 4 == 0;
          r.pens_in_runs = runs;
          rows.push_back(r);
        }
  return rows;
}

// The ink: every pen-down segment (either way round) and every dot, with
// the pen, page and speed it is drawn with.
using Ink = std::vector<std::tuple<std::uint32_t, std::int32_t, std::uint16_t, std::int32_t, std::int32_t,
                                   std::int32_t, std::int32_t>>;

void add_ink(Ink& ink, const StrokeStyle& style, StepPoint a, StepPoint b) {
  if (std::tie(b.x, b.y) < std::tie(a.x, a.y)) std::swap(a, b);
  ink.emplace_back(style.page, style.pen, style.step_delay, a.x, a.y, b.x, b.y);
}

Ink ink_of(const Drawing& drawing) {
  Ink ink;
  for (std::size_t s = 0; s < drawing.size(); ++s) {
    const auto points = drawing.points(s);
    if (points.size() == 1) add_ink(ink, drawing.style(s), points[0], points[0]);
    for (std::size_t i = 1; i < points.size(); ++i) add_ink(ink, drawing.style(s), points[i - 1], points[i]);
  }
  std::sort(ink.begin(), ink.end());
  return ink;
}

Ink ink_of(const Drawing& drawing, const Order& order) {
  Ink ink;
  for (const Visit& visit : order) {
    std::vector<StepPoint> points;
    for_each_point(drawing, visit, [&](StepPoint p) { points.push_back(p); });
    if (points.size() == 1) add_ink(ink, drawing.style(visit.stroke), points[0], points[0]);
    for (std::size_t i = 1; i < points.size(); ++i)
      add_ink(ink, drawing.style(visit.stroke), points[i - 1], points[i]);
  }
  std::sort(ink.begin(), ink.end());
  return ink;
}

// The file's order with the strokes taken pen by pen: pages as they come,
// on each the pens in the order the file first uses them.
Order file_order_pen_by_pen(const Drawing& drawing) {
  std::map<std::uint32_t, std::uint32_t> page_rank;
  std::map<std::pair<std::uint32_t, std::int32_t>, std::uint32_t> pen_rank;
  for (std::size_t s = 0; s < drawing.size(); ++s) {
    const StrokeStyle& style = drawing.style(s);
    page_rank.try_emplace(style.page, static_cast<std::uint32_t>(page_rank.size()));
    pen_rank.try_emplace({style.page, style.pen}, static_cast<std::uint32_t>(pen_rank.size()));
  }
  Order order = file_order(drawing);
  std::stable_sort(order.begin(), order.end(), [&](const Visit& a, const Visit& b) {
    const StrokeStyle &sa = drawing.style(a.stroke), &sb = drawing.style(b.stroke);
    return std::pair(page_rank[sa.page], pen_rank[{sa.page, sa.pen}]) <
           std::pair(page_rank[sb.page], pen_rank[{sb.page, sb.pen}]);
  });
  return order;
}

TEST(Planner, SameInkNoMoreTravelThanNearestNextNoMoreTimeThanTheFile) {
  const RunStart start;
  for (const Recipe& recipe : recipes()) {
    SCOPED_TRACE(describe(recipe));
    const Drawing drawing = make_drawing(recipe);
    const Plan planned = plan(drawing, PlanOptions{});
    ASSERT_EQ(planned.order.size(), drawing.size());
    std::vector<bool> seen(drawing.size());
    for (const Visit& visit : planned.order) {
      ASSERT_LT(visit.stroke, drawing.size());
      EXPECT_FALSE(seen[visit.stroke]) << "stroke " << visit.stroke << " twice";
      seen[visit.stroke] = true;
    }
    EXPECT_EQ(ink_of(drawing, planned.order), ink_of(drawing));

    const Figures figures = figures_of(drawing, planned.order, start);
    EXPECT_EQ(figures.plotting_periods(), planned.planned.plotting_periods());
    const Figures nearest = figures_of(drawing, nearest_next_order(drawing, start), start);
    EXPECT_LE(figures.pen_up_travel, nearest.pen_up_travel);
    const Figures by_pen = figures_of(drawing, file_order_pen_by_pen(drawing), start);
    EXPECT_LE(figures.plotting_periods(), by_pen.plotting_periods());
    if (recipe.pens_in_runs) {
      EXPECT_LE(figures.plotting_periods(), figures_of(drawing, file_order(drawing), start).plotting_periods());
    }
    EXPECT_EQ(figures.drawing_periods, by_pen.drawing_periods);
  }
}

TEST(Planner, EachPenOnceAPageInTheOrderOfItsFirstUse) {
  for (const Recipe& recipe : recipes()) {
    if (recipe.pens == 1 || recipe.pens_in_runs) continue;
    SCOPED_TRACE(describe(recipe));
    const Drawing drawing = make_drawing(recipe);
    const Plan planned = plan(drawing, PlanOptions{});
    // The runs of one pen on one page, in the plan's order.
    std::vector<std::pair<std::uint32_t, std::int32_t>> runs;
    for (const Visit& visit : planned.order) {
      const StrokeStyle& style = drawing.style(visit.stroke);
      if (runs.empty() || runs.back() != std::pair(style.page, style.pen)) runs.emplace_back(style.page, style.pen);
    }
    std::vector<std::pair<std::uint32_t, std::int32_t>> first_uses;
    for (std::size_t s = 0; s < drawing.size(); ++s) {
      const std::pair use(drawing.style(s).page, drawing.style(s).pen);
      if (std::find(first_uses.begin(), first_uses.end(), use) == first_uses.end()) first_uses.push_back(use);
    }
    EXPECT_EQ(runs, first_uses);
    std::uint64_t changes = 0;
    std::int32_t pen = 1;
    for (const auto& run : runs)
      if (run.second != pen) ++changes, pen = run.second;
    EXPECT_EQ(planned.planned.pen_changes, changes);
    EXPECT_GE(planned.file_order.pen_changes, planned.planned.pen_changes);
    if (recipe.strokes >= 40) {
      EXPECT_GT(planned.file_order.pen_changes, planned.planned.pen_changes);
    }
  }
}

TEST(Planner, TheImprovementNeverMakesAGroupSlower) {
  // One pen on one page, so that the whole order is one group: the
  // improvement's own reckoning of each move must agree with the figures,
  // at one speed and at several, so that it never makes the order slower.
  const RunStart start;
  for (const Recipe& base : recipes()) {
    Recipe recipe = base;
    recipe.pens = 1, recipe.pages = 1;
    for (const bool mixed : {false, true}) {
      recipe.mixed_speeds = mixed;
      SCOPED_TRACE(describe(recipe));
      const Drawing drawing = make_drawing(recipe);
      Order order = nearest_next_order(drawing, start);
      const Figures before = figures_of(drawing, order, start);
      const ImprovementBounds bounds;
      improve(drawing, start.at, lift_periods(start.pen_delay), bounds, bounds.work_for(drawing.size()), order);
      const Figures after = figures_of(drawing, order, start);
      EXPECT_LE(after.plotting_periods(), before.plotting_periods());
      EXPECT_EQ(ink_of(drawing, order), ink_of(drawing));
    }
  }
}

TEST(Planner, TheSameDrawingGivesTheSamePlan) {
  Recipe recipe;
  recipe.seed = 77, recipe.strokes = 2000, recipe.pens = 3, recipe.pages = 2, recipe.grid = 10;
  const Drawing drawing = make_drawing(recipe);
  const Drawing copy = make_drawing(recipe);
  const Plan first = plan(drawing, PlanOptions{});
  const Plan second = plan(copy, PlanOptions{});
  EXPECT_EQ(first.order, second.order);
  EXPECT_EQ(first.planned.plotting_periods(), second.planned.plotting_periods());
}

TEST(Planner, AnEmptyDrawingHasAnEmptyPlan) {
  const Plan planned = plan(Drawing{}, PlanOptions{});
  EXPECT_TRUE(planned.order.empty());
  EXPECT_EQ(planned.planned.plotting_periods(), 0u);
  EXPECT_EQ(planned.file_order.pen_changes, 0u);
}

TEST(Planner, TheImprovementSavesTimeOverNearestNext) {
  Recipe recipe;
  recipe.seed = 5, recipe.strokes = 3000, recipe.area = 4000;
  const Drawing drawing = make_drawing(recipe);
  const Plan planned = plan(drawing, PlanOptions{});
  EXPECT_EQ(planned.source, PlanSource::kImproved);
  // Random strokes leave nearest next far from the best order: the moves
  // must find a real saving, not a rounding.
  EXPECT_LT(planned.planned.between_periods(), planned.nearest.between_periods() * 95 / 100);
  EXPECT_LT(planned.planned.pen_up_travel, planned.nearest.pen_up_travel);
}

// A drawing written as it is given, stroke by stroke.
Drawing drawing_of(const std::vector<std::vector<StepPoint>>& strokes, StrokeStyle style = {}) {
  Drawing drawing;
  for (const auto& points : strokes) {
    drawing.begin_stroke(style);
    for (const StepPoint p : points) drawing.add_point(p);
    drawing.end_stroke();
  }
  return drawing;
}

TEST(Planner, StrokesThatMeetAreDrawnWithoutALift) {
  struct Case {
    const char* name;
    std::vector<std::vector<StepPoint>> strokes;
    std::uint64_t pen_down_runs;
  };
  const std::vector<Case> cases = {
      {"a square of four sides given out of turn, two of them backwards",
       {{{1000, 1000}, {1200, 1000}}, {{1200, 1200}, {1000, 1200}}, {{1000, 1000}, {1000, 1200}},
        {{1200, 1200}, {1200, 1000}}},
       1},
      {"a zigzag given from its far end",
       {{{1400, 500}, {1500, 600}}, {{1300, 600}, {1400, 500}}, {{1200, 500}, {1300, 600}}, {{1100, 600}, {1200, 500}}},
       1},
      {"a dot at a stroke's end goes with the stroke",
       {{{700, 700}}, {{500, 500}, {700, 700}}},
       1},
      {"two strokes one step apart are not joined",
       {{{300, 300}, {400, 300}}, {{401, 300}, {500, 300}}},
       2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Drawing drawing = drawing_of(c.strokes);
    const Plan planned = plan(drawing, PlanOptions{});
    EXPECT_EQ(planned.planned.pen_down_runs, c.pen_down_runs);
    EXPECT_EQ(ink_of(drawing, planned.order), ink_of(drawing));
  }
}

TEST(Planner, AClosedStrokeStartsAtItsPointNearestThePen) {
  // A square whose first point is its corner farthest from the pen at 0, 0.
  const Drawing drawing = drawing_of({{{1100, 1100}, {1000, 1100}, {1000, 1000}, {1100, 1000}, {1100, 1100}}});
  const Plan planned = plan(drawing, PlanOptions{});
  ASSERT_EQ(planned.order.size(), 1u);
  EXPECT_EQ(entry_point(drawing, planned.order[0]), (StepPoint{1000, 1000}));
  EXPECT_EQ(planned.planned.pen_up_periods, 2000u * 4001);
  EXPECT_EQ(planned.nearest.pen_up_periods, 2200u * 4001);
}

TEST(Planner, TheWayToWhereTheFileLeavesTheCarriageCounts) {
  // The file draws 1000, 0 to 4000, 0, then 4000, 100 back to 0, 900,
  // and leaves the carriage there, near where it began. Nearest next from
  // 0, 0 takes the second stroke first, backwards, and ends at 1000, 0:
  // 100 steps less to the strokes, 1900 more back to the carriage's place.
  const Drawing drawing = drawing_of({{{1000, 0}, {4000, 0}}, {{4000, 100}, {0, 900}}});
  const StepPoint park{0, 900};
  const Plan without_park = plan(drawing, PlanOptions{});
  ASSERT_NE(without_park.source, PlanSource::kFileOrder) << "the case tests nothing: nearest next is the file's order";
  EXPECT_EQ(without_park.planned.park_periods, 0u);

  const Plan planned = plan(drawing, PlanOptions{{}, {}, park});
  EXPECT_EQ(planned.file_order.park_periods, 0u);
  EXPECT_EQ(planned.nearest.park_periods, 1900u * 4001);
  EXPECT_EQ(planned.nearest.plotting_periods(), planned.file_order.plotting_periods() + 1800u * 4001);
  EXPECT_EQ(planned.source, PlanSource::kFileOrder);
  EXPECT_EQ(planned.order, file_order(drawing));
  EXPECT_EQ(planned.planned.plotting_periods(), planned.file_order.plotting_periods());
  EXPECT_EQ(figures_of(drawing, planned.order, RunStart{}, park).plotting_periods(),
            planned.planned.plotting_periods());
}

TEST(Figures, TheTimeOfAnOrderInTimerPeriods) {
  // From 0, 0: 100 steps to the first stroke, 200 steps drawn, a lift,
  // 50 steps up to the second, a lowering, 100 steps drawn.
  const Drawing drawing = drawing_of({{{100, 0}, {200, 0}, {200, 100}}, {{200, 150}, {300, 150}}});
  RunStart start;
  start.pen_delay = 18000;
  const Figures figures = figures_of(drawing, file_order(drawing), start);
  EXPECT_EQ(figures.pen_up_periods, 150u * 4001);
  EXPECT_EQ(figures.lift_periods, 4u * 18001);
  EXPECT_EQ(figures.drawing_periods, 300u * 4001);
  EXPECT_EQ(figures.pen_down_runs, 2u);
  EXPECT_EQ(figures.pen_changes, 0u);
  EXPECT_DOUBLE_EQ(figures.pen_up_travel_millimetres(), 5.0);

  // The second stroke drawn backwards: its pen-up move is the diagonal,
  // 100 + 50 steps on this plotter, and 111.8 steps straight.
  const Order backwards = {Visit{0, 0, Direction::kForward}, Visit{1, 1, Direction::kBackward}};
  const Figures turned = figures_of(drawing, backwards, start);
  EXPECT_EQ(turned.pen_up_periods, 250u * 4001);
  EXPECT_NEAR(turned.pen_up_travel, 111.803, 0.001);
}

TEST(Figures, SpeedsPensAndPages) {
  struct Case {
    const char* name;
    StrokeStyle second;
    std::uint64_t pen_up_periods, lift_periods, pen_changes;
  };
  // The second stroke begins where the first ends, 100 steps from 0, 0.
  const std::vector<Case> cases = {
      {"the same pen: drawn on", {1, 4000, 1}, 100u * 4001, 2u * 18001, 0},
      {"its own speed: drawn on, faster", {1, 0, 1}, 100u * 4001, 2u * 18001, 0},
      {"another pen: lifted for the change", {2, 4000, 1}, 100u * 4001, 4u * 18001, 1},
      {"no pen: lifted, a change", {0, 4000, 1}, 100u * 4001, 4u * 18001, 1},
      {"another page: lifted for the paper", {1, 4000, 2}, 100u * 4001, 4u * 18001, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Drawing drawing;
    drawing.begin_stroke({1, 4000, 1});
    drawing.add_point({100, 0});
    drawing.add_point({200, 0});
    drawing.begin_stroke(c.second);
    drawing.add_point({200, 0});
    drawing.add_point({200, 100});
    drawing.end_stroke();
    const Figures figures = figures_of(drawing, file_order(drawing), RunStart{});
    EXPECT_EQ(figures.pen_up_periods, c.pen_up_periods);
    EXPECT_EQ(figures.lift_periods, c.lift_periods);
    EXPECT_EQ(figures.pen_changes, c.pen_changes);
    EXPECT_EQ(figures.drawing_periods, 100u * 4001 + 100u * (c.second.step_delay == 0 ? 1 : 4001));
  }
}

TEST(Drawing, PointsRepeatedInPlaceAddNothingAndEmptyStrokesVanish) {
  Drawing drawing;
  drawing.begin_stroke({});
  drawing.add_point({5, 5});
  drawing.add_point({5, 5});
  drawing.begin_stroke({});  // ends the first: a dot
  drawing.begin_stroke({});  // nothing in the second
  drawing.add_point({1, 1});
  drawing.add_point({2, 1});
  drawing.add_point({2, 1});
  drawing.add_point({1, 1});
  drawing.end_stroke();
  ASSERT_EQ(drawing.size(), 2u);
  EXPECT_EQ(drawing.points(0).size(), 1u);
  EXPECT_EQ(drawing.points(1).size(), 3u);
  EXPECT_TRUE(drawing.closed(1));
  EXPECT_FALSE(drawing.closed(0));
}

}  // namespace
}  // namespace xy::hpgl::plan
