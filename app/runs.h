#pragma once
// The two ways a run goes once everything is set up: a batch run (start-up,
// one drawing run of FILE, its summary, shut-down) and a session of the
// menu, on the full screen or played by a key script. Both leave by an
// exception on an abnormal way out (a stop, a device error, no operator);
// the caller lifts the pen and puts everything back.

#include <cstdio>
#include <string>
#include <vector>

#include "app/outputs.h"
#include "console/program.h"
#include "input/command_line.h"
#include "plotter/plotter_port.h"

namespace xy::app {

struct Run {
  const input::Options& options;
  console::Program& program;
  plotter::PlotterPort& port;
  Outputs& outputs;
  std::FILE* out;
  std::FILE* err;
};

// The batch run; its summary goes to `run.out`. Returns the exit status.
int run_batch(Run& run);
// The last line of a batch run's summary when the run stopped early:
// "stopped: after command N of M (byte B)".
void print_stop_line(std::FILE* out, const console::Program& program);
// Old page files (Outputs::old_pages) as the summary names them: their
// count and the first few names; empty when there are none.
std::string old_pages_text(const std::vector<std::string>& names);
// The menu's session until K, Esc or a used-up key script. Returns the exit
// status: 0 at the menu, kExitScriptUsedUp where a script ran out elsewhere.
int run_session(Run& run, bool full_screen);

}  // namespace xy::app
