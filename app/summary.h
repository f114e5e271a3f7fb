#pragma once
// The figures a run leaves behind: the summary of a batch run on standard
// output (one figure a line, `name: value`) and the short report of a
// session on the full screen once the terminal is restored.

#include <cstdint>
#include <cstdio>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "console/program.h"
#include "hpgl/run_report.h"
#include "plotter/mechanism.h"

namespace xy::app {

// What the interpreter, the driver and the simulated travel have counted so
// far; a run's figures are those after it less those before.
struct Figures {
  std::uint64_t commands = 0, unknown = 0, pulses_x = 0, pulses_y = 0, pen_commands = 0,
                wait_periods = 0, lost_x = 0, lost_y = 0;
  bool drawn = false;  // a pen-down stroke since the bounds were last cleared
  std::map<std::string, std::uint64_t> unknown_by_mnemonic;
  // The dialect's: the pen changes of its last run, where it tells them,
  // and the figures of the plan it drew (--optimize).
  std::optional<std::uint64_t> pen_changes;
  std::optional<hpgl::PlanComparison> plan;
};

Figures figures_of(const console::Program& program, const plotter::Mechanism& mechanism);

// The summary of one drawing run. Its `unknown` line names at most the 10
// most frequent mnemonics and counts the rest. Beside the plotting time
// come the pen changes where the dialect tells them and, for a plan, the
// pen-up travel, each with the file order's figure beside the plan's.
void print_summary(std::FILE* out, const Figures& before, const Figures& after,
                   const plotter::StepBounds& bounds, const plotter::Travel& travel);

// In the xy4140 dialect, one line on `err` naming --dialect hpgl when the
// run's unknown commands show a drawing written for a full HP-GL plotter
// (commands only full HP-GL has, or most of the commands unknown and known
// to the hpgl dialect), or when a PCL-wrapped or HP-GL/2 file drew nothing
// (the open file's head is read for its marks, and rewound).
void print_dialect_hint(std::FILE* err, console::Program& program, const Figures& before,
                        const Figures& after);

// The lines of a plan's figures beside the file order's, for the SVG
// legend: "plotting time: 0:23:48 (in the file's order 0:31:12)", the pen
// changes and the pen-up travel, as the summary says them.
std::vector<std::string> plan_legend_lines(const hpgl::PlanComparison& plan);
// Those of the plan the program's dialect drew last, or none.
std::vector<std::string> legend_notes_of(const console::Program& program);

// The whole session's plotting time, bounds and lost steps.
void print_report(std::FILE* out, const console::Program& program,
                  const plotter::Mechanism& mechanism);

}  // namespace xy::app
