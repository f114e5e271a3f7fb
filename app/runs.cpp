#include "app/runs.h"

#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <memory>

#include "app/exit_status.h"
#include "app/summary.h"
#include "console/drawing_progress.h"
#include "system/steady_clock.h"
#include "system/text_output.h"
#include "system/way_out.h"

namespace xy::app {
namespace {

console::Planning planning_of(const input::Options& options) {
  return options.pace_real ? console::Planning::kDryRun : console::Planning::kRateSoFar;
}

// The normal ways out (K or Esc, the end of --batch, a used-up key script)
// leave no pen on the paper: a lowered pen is lifted after everything the
// drawing wrote. Z alone leaves it down, for the operator to decide.
void lift_pen_for_leaving(Run& run) {
  run.program.driver.lift_pen_where_it_stands();
  // A port that failed on the way says so as the run's failure.
  if (const std::exception_ptr failure = run.port.failure()) std::rethrow_exception(failure);
}

// The dialect's own lines of the summary. Only a dialect with pages has
// lines of its own: the page files an earlier run left follow them.
void print_dialect_lines(Run& run) {
  const std::string lines = run.program.dialect().summary_lines();
  if (lines.empty()) return;
  std::fputs(lines.c_str(), run.out);
  if (const std::string names = old_pages_text(run.outputs.old_pages()); !names.empty())
    std::fprintf(run.out, "old pages: %s\n", names.c_str());
}

}  // namespace

std::string old_pages_text(const std::vector<std::string>& names) {
  if (names.empty()) return {};
  constexpr std::size_t kNamed = 5;
  std::string text = std::to_string(names.size()) + " (";
  for (std::size_t i = 0; i < names.size() && i < kNamed; ++i) text += (i > 0 ? " " : "") + names[i];
  if (names.size() > kNamed) text += " and " + std::to_string(names.size() - kNamed) + " more";
  return text + ", left from an earlier run)";
}

int run_batch(Run& run) {
  console::Program& program = run.program;
  program.start_up(run.options.file ? run.options.file->c_str() : nullptr);
  const Figures before = figures_of(program, run.port.mechanism());
  run.port.mechanism().clear_bounds();
  // The progress line only where a person watches standard error.
  system::StreamOutput err(run.err);
  std::unique_ptr<console::TerminalProgressLine> line;
  std::unique_ptr<console::DrawingProgress> progress;
  if (::isatty(::fileno(run.err))) {
    line = std::make_unique<console::TerminalProgressLine>(err);
    progress = std::make_unique<console::DrawingProgress>(program, *line, planning_of(run.options),
                                                          system::steady_seconds);
    program.drawing_run.observer = progress.get();
  }
  const auto summary = [&] {
    print_summary(run.out, before, figures_of(program, run.port.mechanism()),
                  run.port.mechanism().drawing_bounds(), run.port.mechanism().travel());
  };
  program.motion.defer_position = true;  // no one sees the screen until its file
  try {
    program.run_drawing();
  } catch (...) {
    // A stop signal or a failed port: the summary says how far it came
    // (its last line, where it stopped, follows once the pen is lifted:
    // print_stop_line), then the way out goes on.
    program.motion.defer_position = false;
    program.drawing_run.observer = nullptr;
    line.reset();
    summary();
    std::fflush(run.out);
    throw;
  }
  program.motion.defer_position = false;
  program.drawing_run.observer = nullptr;
  program.checkpoint.at_rest();
  run.outputs.set_legend_notes(legend_notes_of(program));
  run.outputs.write_drawing();
  const Figures after = figures_of(program, run.port.mechanism());
  summary();
  print_dialect_lines(run);
  print_stop_line(run.out, program);
  // An empty file, a binary one or a text with no ';' gives no command at
  // all: the figures are all 0, and standard error says why.
  // A start behind the last command has said so already.
  if (after.commands == before.commands && !run.options.start_at)
    std::fprintf(run.err, "xy4140: warning: %s holds no command; nothing was drawn\n",
                 program.console.file_name.c_str());
  print_dialect_hint(run.err, program, before, after);
  run.outputs.write_screen(program.screen.model());
  lift_pen_for_leaving(run);
  program.shut_down();
  return kExitSuccess;
}

void print_stop_line(std::FILE* out, const console::Program& program) {
  if (program.drawing_run.early_stops.empty()) return;
  const std::string text = hpgl::stop_text(program.drawing_run.early_stops.back());
  std::fprintf(out, "stopped: %s\n", text.c_str() + std::strlen("stopped "));
  std::fflush(out);
}

int run_session(Run& run, bool full_screen) {
  console::Program& program = run.program;
  int status = kExitSuccess;
  console::ScreenProgressBar bar(program.screen.model());
  console::DrawingProgress progress(program, bar, planning_of(run.options),
                                    system::steady_seconds);
  console::DrawingProgress text_progress(program, bar, planning_of(run.options),
                                         system::steady_seconds, console::Action::kTextPrinting);
  if (full_screen) {
    program.drawing_run.observer = &progress;
    program.text_observer = &text_progress;
  }
  try {
    program.start_up(run.options.file ? run.options.file->c_str() : nullptr);
    program.menu_loop();
  } catch (const pc::KeysExhausted&) {
    status = program.console.at_menu ? kExitSuccess : kExitScriptUsedUp;
  }
  program.drawing_run.observer = nullptr;
  program.text_observer = nullptr;
  program.checkpoint.at_rest();
  run.outputs.write_screen(program.screen.model());
  lift_pen_for_leaving(run);
  program.shut_down();
  return status;
}

}  // namespace xy::app
