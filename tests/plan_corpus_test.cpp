// The plan over the real drawings of tests/data/hpgl (every generator the
// corpus holds): each drawn by the hpgl dialect as it streams (the file's
// order), and through the plan stage in the plan's order and in plain
// nearest-next order. Whatever the order, the ink is the same: the same
// pen-down pulses on each axis, and every step the pen draws on in one run
// lies within one step of a step it draws on in the other (a stroke drawn
// backwards takes the other staircase of the same line). The plan's
// pen-up travel is never longer than nearest next's and is at least 5 %
// shorter over the whole set; the median plotting time saved against the
// file's order, as the port's waits count it, is at least 20 %; and the
// plan asks for each pen once on each page it is used on.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <unordered_set>
#include <utility>
#include <vector>

#include "fakes/rig.h"
#include "fakes/typing_rig.h"
#include "hpgl/plan_stage.h"

namespace xy {
namespace {

using testing::PortEvent;

// What the port saw of one run.
struct Ink {
  std::uint64_t pulses_x = 0, pulses_y = 0;  // with the pen down
  std::unordered_set<std::int64_t> steps;    // drawn on: where the pen went down and every step after
  std::uint64_t wait_periods = 0;            // the plotter's time
};

std::int64_t key_of(std::int64_t x, std::int64_t y) { return (x << 32) ^ (y & 0xffffffff); }

// Follows the pulses of `events` from the place the run began at.
Ink ink_of(const std::vector<PortEvent>& events) {
  Ink ink;
  std::int64_t x = 0, y = 0;
  std::uint8_t previous = 0;
  for (const PortEvent& event : events) {
    if (event.kind == PortEvent::kWait) {
      ink.wait_periods += event.value;
      continue;
    }
    const auto byte = static_cast<std::uint8_t>(event.value);
    const bool down = (byte & driver::kPenBit) != 0;
    if (down && !(previous & driver::kPenBit)) ink.steps.insert(key_of(x, y));
    if ((byte & driver::kStrobeBit) && !(previous & driver::kStrobeBit)) {
      const int sign = (byte & driver::kDirectionBit) ? 1 : -1;
      const bool on_x = (byte & driver::kAxisXBit) != 0;
      (on_x ? x : y) += sign;
      if (down) {
        ++(on_x ? ink.pulses_x : ink.pulses_y);
        ink.steps.insert(key_of(x, y));
      }
    }
    previous = byte;
  }
  return ink;
}

// The steps of `ours` with no step of `theirs` within one step of them.
std::size_t steps_apart(const Ink& ours, const Ink& theirs) {
  std::size_t apart = 0;
  for (const std::int64_t step : ours.steps) {
    const std::int64_t x = step >> 32;
    const auto y = static_cast<std::int32_t>(step & 0xffffffff);
    bool near = false;
    for (int dx = -1; dx <= 1 && !near; ++dx)
      for (int dy = -1; dy <= 1 && !near; ++dy) near = theirs.steps.contains(key_of(x + dx, y + dy));
    if (!near) ++apart;
  }
  return apart;
}

struct CorpusRun {
  Ink ink;
  hpgl::plan::Figures figures;  // the stage's, of the order drawn
  std::vector<std::pair<std::uint32_t, int>> pens_asked;  // (page, pen) of each pen prompt
  std::set<std::pair<std::uint32_t, std::int32_t>> pens_used;  // (page, pen) of the strokes
};

// `drawing` drawn to its end, by the hpgl dialect as it streams or through
// the plan stage in `order`; every prompt answered.
CorpusRun run_of(const std::string& drawing, std::optional<hpgl::StrokeOrder> order) {
  testing::TypingRig rig;
  if (order)
    rig.program->choose_dialect(input::DialectName::kHpgl, hpgl::PlanSettings{.order = *order, .placement = {}});
  else
    rig.program->choose_dialect(input::DialectName::kHpgl);
  rig.program->set_travel({4200, 2970});
  rig.keys.answers.assign(100000, testing::kSpace);
  CorpusRun run;
  std::uint32_t page = 1;
  rig.keys.on_read = [&] {
    const std::string prompt = testing::cells_at(rig.screen, 1, 23, 80);
    const auto pen = prompt.find("pero c: ");
    if (pen != std::string::npos)
      run.pens_asked.emplace_back(page, std::stoi(prompt.substr(pen + 8)));
    else if (prompt.find("pero") == std::string::npos)
      ++page;  // the paper's prompt
  };
  EXPECT_TRUE(rig.program->plot_file.open(drawing));
  rig.program->run_drawing();
  run.ink = ink_of(rig.port.events);
  if (order) {
    const auto* planned = rig.program->plan_stage.planned();
    run.figures = planned->planned;
    for (std::size_t i = 0; i < planned->drawing.size(); ++i)
      run.pens_used.emplace(planned->drawing.style(i).page, planned->drawing.style(i).pen);
  }
  return run;
}

std::vector<std::string> corpus() {
  std::vector<std::string> drawings;
  for (const auto& entry : std::filesystem::directory_iterator(XY4140_TEST_DATA "/hpgl"))
    if (entry.path().extension() == ".hpgl") drawings.push_back(entry.path().string());
  std::sort(drawings.begin(), drawings.end());
  return drawings;
}

double median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  const std::size_t n = values.size();
  return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

TEST(PlanCorpus, EveryOrderDrawsTheSameInkAndThePlanSavesTime) {
  const std::vector<std::string> drawings = corpus();
  ASSERT_GE(drawings.size(), 28u);
  double nearest_travel = 0, plan_travel = 0;
  std::vector<double> saved;
  for (const std::string& drawing : drawings) {
    SCOPED_TRACE(std::filesystem::path(drawing).filename().string());
    const CorpusRun file = run_of(drawing, std::nullopt);
    const CorpusRun planned = run_of(drawing, hpgl::StrokeOrder::kPlan);
    const CorpusRun nearest = run_of(drawing, hpgl::StrokeOrder::kNearestNext);
    ASSERT_GT(file.ink.pulses_x + file.ink.pulses_y, 0u);
    for (const auto& [name, run] : {std::pair{"the plan", &planned}, std::pair{"nearest next", &nearest}}) {
      SCOPED_TRACE(name);
      EXPECT_EQ(run->ink.pulses_x, file.ink.pulses_x);
      EXPECT_EQ(run->ink.pulses_y, file.ink.pulses_y);
      EXPECT_EQ(steps_apart(run->ink, file.ink), 0u) << "of " << run->ink.steps.size() << " steps drawn on";
      EXPECT_EQ(steps_apart(file.ink, run->ink), 0u) << "of " << file.ink.steps.size() << " steps drawn on";
    }
    EXPECT_LE(planned.figures.pen_up_travel, nearest.figures.pen_up_travel);
    nearest_travel += nearest.figures.pen_up_travel;
    plan_travel += planned.figures.pen_up_travel;
    saved.push_back(1.0 - static_cast<double>(planned.ink.wait_periods) / static_cast<double>(file.ink.wait_periods));
    // Each pen once on each page it is used on, and none asked for that is not.
    std::set<std::pair<std::uint32_t, int>> asked;
    for (const auto& pen : planned.pens_asked) {
      EXPECT_TRUE(asked.insert(pen).second) << "pen " << pen.second << " asked for again on page " << pen.first;
      EXPECT_TRUE(planned.pens_used.contains({pen.first, pen.second})) << "pen " << pen.second;
    }
    EXPECT_LE(planned.pens_asked.size(), file.pens_asked.size());
    EXPECT_EQ(planned.pens_asked.size(), planned.figures.pen_changes);
  }
  EXPECT_LE(plan_travel, 0.95 * nearest_travel) << "over the whole set";
  EXPECT_GE(median(saved), 0.20) << "the median plotting time saved";
}

}  // namespace
}  // namespace xy
