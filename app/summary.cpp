/*
 * Turns the running counters of a program and its simulated plotter into the text a run reports. A
 * caller takes one snapshot with figures_of before the drawing and one after it; print_summary and
 * print_dialect_hint work on the differences, so nothing here resets a counter. The pen changes,
 * the plan's figures and the bounds are not differences: they are taken as they stand after the
 * run. The legend lines and the session report share the same formatting helpers, so times,
 * lengths and bounds read alike wherever they appear.
 */
#include "app/summary.h"

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "console/drawing_progress.h"
#include "driver/port.h"

namespace xy::app {
namespace {

constexpr std::size_t kMostFrequentUnknown = 10;

// Adding 0.5 before the cast, which truncates, rounds to the nearest whole second: periods worth
// 89.5 s are shown as 90 s.
std::string periods_text(std::uint64_t periods) {
  return console::clock_text(
      static_cast<std::uint64_t>(static_cast<double>(periods) / driver::kTimerHz + 0.5));
}

// Lengths from one metre up get one decimal, shorter ones two: 12345 mm gives "12.3 m", 450 mm
// gives "0.45 m".
std::string metres_text(double millimetres) {
  char text[32];
  std::snprintf(text, sizeof text, millimetres >= 1000 ? "%.1f m" : "%.2f m", millimetres / 1000.0);
  return text;
}

std::string in_the_file_order(const std::string& figure) { return " (in the file's order " + figure + ")"; }

// The plotting time, and beside it the pen changes and a plan's pen-up
// travel.
void print_time_lines(std::FILE* out, const Figures& before, const Figures& after) {
  const std::uint64_t periods = after.wait_periods - before.wait_periods;
  std::string time = periods_text(periods);
  // Beside a whole run's time, the file order's: the run's plus what the
  // file's order takes more (or less) than the plan.
  if (after.plan && after.plan->whole_run) {
    // Computed signed because the plan may take longer than the file's order. With 100 periods
    // run, 80 planned and 130 in the file's order, the result is 100 + 130 - 80 = 150. A negative
    // result is held at 0 below, since casting it to unsigned would give a huge time.
    const auto file_order = static_cast<std::int64_t>(periods) +
                            static_cast<std::int64_t>(after.plan->file_order.plotting_periods) -
                            static_cast<std::int64_t>(after.plan->planned.plotting_periods);
    time += in_the_file_order(periods_text(static_cast<std::uint64_t>(std::max<std::int64_t>(file_order, 0))));
  }
  std::fprintf(out, "plotting time: %s\n", time.c_str());
  // The pen changes are the run's own; the file order's stand beside them,
  // and the plan's pen-up travel is shown, only for a whole run, whose
  // figures are the plan's.
  const bool whole_plan = after.plan && after.plan->whole_run;
  // This tests whether the dialect tells a figure, not its value, so a run with 0 pen changes
  // still gets its line. The count is not reduced by the one in `before`, as it already belongs to
  // the last run alone.
  if (after.pen_changes) {
    std::string changes = std::to_string(*after.pen_changes);
    if (whole_plan) changes += in_the_file_order(std::to_string(after.plan->file_order.pen_changes));
    std::fprintf(out, "pen changes: %s\n", changes.c_str());
  }
  if (whole_plan)
    std::fprintf(out, "pen-up travel: %s%s\n", metres_text(after.plan->planned.pen_up_travel_mm).c_str(),
                 in_the_file_order(metres_text(after.plan->file_order.pen_up_travel_mm)).c_str());
}

// Ten steps make a millimetre, so a travel of 6000 steps is shown as "600.0".
std::string millimetres_text(std::int64_t steps) {
  char text[32];
  std::snprintf(text, sizeof text, "%.1f", static_cast<double>(steps) / 10.0);
  return text;
}

// The lines of the drawing's place: its bounds, whether they fit the
// travel, and the steps lost at the end stops.
void print_drawing_lines(std::FILE* out, const plotter::StepBounds& bounds,
                         const plotter::Travel& travel, std::uint64_t lost_x,
                         std::uint64_t lost_y) {
  if (bounds.empty) {
    std::fputs("bounds: none\n", out);
  } else {
    std::fprintf(out, "bounds: X %s to %s mm, Y %s to %s mm\n",
                 millimetres_text(bounds.min_x).c_str(), millimetres_text(bounds.max_x).c_str(),
                 millimetres_text(bounds.min_y).c_str(), millimetres_text(bounds.max_y).c_str());
  }
  // A drawing without bounds counts as fitting. The edges belong to the travel: with a width of
  // 6000, a max_x of 6000 still fits and 6001 does not.
  const bool fits = bounds.empty || (bounds.min_x >= 0 && bounds.min_y >= 0 &&
                                     bounds.max_x <= travel.width && bounds.max_y <= travel.height);
  std::fprintf(out, "fits travel: %s (%s x %s mm)\n", fits ? "yes" : "no",
               millimetres_text(travel.width).c_str(), millimetres_text(travel.height).c_str());
  std::fprintf(out, "steps lost: X %llu, Y %llu\n", static_cast<unsigned long long>(lost_x),
               static_cast<unsigned long long>(lost_y));
}

// The mnemonics of the run's unknown commands with their counts, in the
// order of their names. A file of junk can hold thousands of mnemonics: the
// line names the kMostFrequentUnknown most frequent (ties by name) and
// counts the others and their commands.
std::string unknown_list(const std::map<std::string, std::uint64_t>& before,
                         const std::map<std::string, std::uint64_t>& after) {
  // Filled from a std::map, so it starts out in the order of the names; both the short list and
  // the tie rule below rely on that.
  std::vector<std::pair<std::string, std::uint64_t>> counts;
  for (const auto& [mnemonic, count] : after) {
    const auto it = before.find(mnemonic);
    const std::uint64_t earlier = it == before.end() ? 0 : it->second;
    // A mnemonic counted only before this run has the same count in both snapshots and is left
    // out.
    if (count != earlier) counts.emplace_back(mnemonic, count - earlier);
  }
  std::uint64_t other_mnemonics = 0, other_commands = 0;
  if (counts.size() > kMostFrequentUnknown) {
    // The sort must be stable: equal counts then keep their name order, which decides who makes
    // the cut.
    std::stable_sort(counts.begin(), counts.end(),
                     [](const auto& a, const auto& b) { return a.second > b.second; });
    // The tail is added up before the resize below drops it.
    for (std::size_t i = kMostFrequentUnknown; i < counts.size(); ++i) {
      ++other_mnemonics;
      other_commands += counts[i].second;
    }
    counts.resize(kMostFrequentUnknown);
    // Pairs compare by their first member, so this puts the names that remain back in alphabetical
    // order.
    std::sort(counts.begin(), counts.end());
  }
  std::string list;
  for (const auto& [mnemonic, count] : counts) {
    if (!list.empty()) list += ", ";
    list += mnemonic + " " + std::to_string(count);
  }
  // With 12 mnemonics whose two rarest came 2 times and once, this adds ", 2 other mnemonics 3".
  // The leading comma is right because ten names already stand in the list.
  if (other_mnemonics > 0)
    list += ", " + std::to_string(other_mnemonics) + " other mnemonics " + std::to_string(other_commands);
  return list;
}

}  // namespace

// The snapshot holds copies, so it stays as it was while the program draws on.
Figures figures_of(const console::Program& program, const plotter::Mechanism& mechanism) {
  Figures f;
  f.commands = program.report.counters.commands;
  f.unknown = program.report.counters.unknown;
  f.unknown_by_mnemonic = program.report.counters.unknown_by_mnemonic;
  f.pulses_x = program.driver.counters.pulses_x;
  f.pulses_y = program.driver.counters.pulses_y;
  f.pen_commands = program.driver.counters.pen_commands;
  f.wait_periods = program.driver.counters.wait_periods;
  f.lost_x = mechanism.lost_x();
  f.lost_y = mechanism.lost_y();
  // Tells of strokes since the bounds were last cleared. run_batch clears them after its first
  // snapshot, so in its second one this covers that run only.
  f.drawn = !mechanism.drawing_bounds().empty;
  f.pen_changes = program.dialect().pen_changes();
  f.plan = program.dialect().plan_comparison();
  return f;
}

// `before` must be the earlier snapshot of the same counters: the subtractions are unsigned and
// would wrap to huge figures the other way round. The bounds and the travel are printed as given,
// so the caller clears the bounds ahead of the run.
void print_summary(std::FILE* out, const Figures& before, const Figures& after,
                   const plotter::StepBounds& bounds, const plotter::Travel& travel) {
  std::fprintf(out, "commands: %llu\n", static_cast<unsigned long long>(after.commands - before.commands));
  std::string unknown = std::to_string(after.unknown - before.unknown);
  const std::string list = unknown_list(before.unknown_by_mnemonic, after.unknown_by_mnemonic);
  if (!list.empty()) unknown += " (" + list + ")";
  std::fprintf(out, "unknown: %s\n", unknown.c_str());
  std::fprintf(out, "pulses: X %llu, Y %llu\n",
               static_cast<unsigned long long>(after.pulses_x - before.pulses_x),
               static_cast<unsigned long long>(after.pulses_y - before.pulses_y));
  std::fprintf(out, "pen commands: %llu\n",
               static_cast<unsigned long long>(after.pen_commands - before.pen_commands));
  print_time_lines(out, before, after);
  print_drawing_lines(out, bounds, travel, after.lost_x - before.lost_x, after.lost_y - before.lost_y);
}

// Both times come from the plan's own figures here, while the summary's first time is the one
// counted during the run, so the two texts can differ in their plotting times.
std::vector<std::string> plan_legend_lines(const hpgl::PlanComparison& plan) {
  return {"plotting time: " + periods_text(plan.planned.plotting_periods) +
              in_the_file_order(periods_text(plan.file_order.plotting_periods)),
          "pen changes: " + std::to_string(plan.planned.pen_changes) +
              in_the_file_order(std::to_string(plan.file_order.pen_changes)),
          "pen-up travel: " + metres_text(plan.planned.pen_up_travel_mm) +
              in_the_file_order(metres_text(plan.file_order.pen_up_travel_mm))};
}

void print_dialect_hint(std::FILE* err, console::Program& program, const Figures& before,
                        const Figures& after) {
  // The mnemonics whose count the run changed.
  std::map<std::string, std::uint64_t> unknown;
  // Unlike the summary's list, this one is not cut to the most frequent: the dialect judges by the
  // run's full set of unknown commands.
  for (const auto& [mnemonic, count] : after.unknown_by_mnemonic) {
    const auto earlier = before.unknown_by_mnemonic.find(mnemonic);
    const std::uint64_t was = earlier == before.unknown_by_mnemonic.end() ? 0 : earlier->second;
    if (count != was) unknown[mnemonic] = count - was;
  }
  hpgl::RunTally run{after.commands - before.commands, unknown, after.drawn};
  // The dialect decides whether there is anything to say; an empty hint prints nothing.
  const std::string hint = program.dialect().hint(run);
  if (!hint.empty()) std::fprintf(err, "xy4140: %s\n", hint.c_str());
}

// No earlier snapshot is subtracted, so the time and the lost steps are the counters' full totals.
void print_report(std::FILE* out, const console::Program& program,
                  const plotter::Mechanism& mechanism) {
  std::fprintf(out, "plotting time: %s\n", periods_text(program.driver.counters.wait_periods).c_str());
  print_drawing_lines(out, mechanism.drawing_bounds(), mechanism.travel(), mechanism.lost_x(),
                      mechanism.lost_y());
}

// Gives an empty list both when the dialect has no plan and when the plan was not drawn as a whole
// run, the same condition under which the summary leaves out the file order's figures.
std::vector<std::string> legend_notes_of(const console::Program& program) {
  const auto plan = program.dialect().plan_comparison();
  // A run stopped or started part way drew only some of the plan.
  return plan && plan->whole_run ? plan_legend_lines(*plan) : std::vector<std::string>{};
}

}  // namespace xy::app
