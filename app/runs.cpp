#include "app/runs.h"

#include <unistd.h>

#include <memory>

#include "app/exit_status.h"
#include "app/summary.h"
#include "console/drawing_progress.h"
#include "platform/system/way_out.h"

namespace xy::app {
namespace {

console::Planning planning_of(const platform::Options& options) {
  return options.pace_real ? console::Planning::kDryRun : console::Planning::kRateSoFar;
}

}  // namespace

int run_batch(Run& run) {
  console::Program& program = run.program;
  program.start_up(run.options.file ? run.options.file->c_str() : nullptr);
  const Figures before = figures_of(program, run.port.mechanism());
  run.port.mechanism().clear_bounds();
  // The progress line only where a person watches standard error.
  std::unique_ptr<console::TerminalProgressLine> line;
  std::unique_ptr<console::DrawingProgress> progress;
  if (::isatty(::fileno(run.err))) {
    line = std::make_unique<console::TerminalProgressLine>(run.err);
    progress = std::make_unique<console::DrawingProgress>(program, *line, planning_of(run.options));
    program.interpreter.run_observer = progress.get();
  }
  program.run_drawing();
  program.interpreter.run_observer = nullptr;
  platform::act_on_pending_stop();
  run.outputs.write_drawing();
  const Figures after = figures_of(program, run.port.mechanism());
  print_summary(run.out, before, after, run.port.mechanism().drawing_bounds(),
                run.port.mechanism().travel());
  if (program.dialect == console::Dialect::kHpgl)
    std::fprintf(run.out, "dialect: hpgl (pages: %d)\n", program.hpgl_dialect.pages);
  print_dialect_hint(run.err, program, before, after);
  run.outputs.write_screen(program.screen.model());
  program.shut_down();
  return kExitSuccess;
}

int run_session(Run& run, bool full_screen) {
  console::Program& program = run.program;
  int status = kExitSuccess;
  console::ScreenProgressBar bar(program.screen.model());
  console::DrawingProgress progress(program, bar, planning_of(run.options));
  if (full_screen) program.interpreter.run_observer = &progress;
  try {
    program.start_up(run.options.file ? run.options.file->c_str() : nullptr);
    program.menu_loop();
  } catch (const platform::KeysExhausted&) {
    status = program.console.at_menu ? kExitSuccess : kExitScriptUsedUp;
  }
  program.interpreter.run_observer = nullptr;
  platform::act_on_pending_stop();
  run.outputs.write_screen(program.screen.model());
  program.shut_down();
  return status;
}

}  // namespace xy::app
