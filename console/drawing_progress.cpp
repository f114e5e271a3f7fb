#include "console/drawing_progress.h"

#include <algorithm>

#include "driver/port.h"
#include "hpgl/rehearsal.h"

namespace xy::console {
namespace {

// The first showing waits this long, so that a short run shows nothing.
constexpr double kFirstShowSeconds = 0.5;
// The most a fraction counted by bytes shows before the action ends.
constexpr double kMostByBytes = 0.99;

int percent_of(double fraction) { return static_cast<int>(std::clamp(fraction, 0.0, 1.0) * 100); }

}  // namespace

std::uint64_t planned_wait_periods(Program& program) {
  hpgl::Rehearsal rehearsal(program.driver, program.dialect());
  hpgl::DrawingRun run(program.plot_file, rehearsal.driver, rehearsal.screen, rehearsal.keys,
                       rehearsal.checkpoint, rehearsal.motion, rehearsal.report);
  run.start_at = program.drawing_run.start_at;  // a run started part way
  try {
    run.run(*rehearsal.dialect);
  } catch (const hpgl::RunFailure&) {
    // The real run stops there too (a page beyond the limit): the waits up
    // to there are the run's.
  }
  return rehearsal.driver.counters.wait_periods;
}

void DrawingProgress::run_started() {
  started_ = clock_();
  last_shown_ = started_ - kRefreshSeconds + kFirstShowSeconds;
  periods_before_ = program_.driver.counters.wait_periods;
  // The length before the dry run: a file that grows meanwhile counts as grown.
  started_length_ = length_ = program_.plot_file.length();
  length_looked_ = started_;
  planned_periods_ = 0;
  if (planning_ == Planning::kDryRun)
    planned_periods_ = action_ == Action::kTextPrinting ? planned_text_wait_periods(program_)
                                                        : planned_wait_periods(program_);
  move_pulses_ = 0;
  running_ = true;
}

std::uint64_t DrawingProgress::periods_done() const {
  const std::uint64_t counted = program_.driver.counters.wait_periods;
  std::uint64_t done = counted - periods_before_;
  if (move_pulses_ > 0 && counted == move_counted_)
    done += std::uint64_t{move_pulses_} *
            driver::timer_wait_periods(program_.driver.settings().step_delay);
  return done;
}

bool DrawingProgress::grown() const {
  return length_ > started_length_ || program_.plot_file.position() > started_length_;
}

ProgressFigures DrawingProgress::planned_figures() const {
  const std::uint64_t done = periods_done();
  const std::uint64_t left = planned_periods_ > done ? planned_periods_ - done : 0;
  const double fraction =
      planned_periods_ ? static_cast<double>(done) / static_cast<double>(planned_periods_) : 1;
  return {percent_of(fraction),
          static_cast<std::uint64_t>(static_cast<double>(left) / driver::kTimerHz + 0.5)};
}

ProgressFigures DrawingProgress::figures_by_bytes(double now) const {
  const double read = static_cast<double>(program_.plot_file.position());
  const double fraction =
      std::min(length_ > 0 ? read / static_cast<double>(length_) : 1.0, kMostByBytes);
  ProgressFigures result{percent_of(fraction), std::nullopt};
  const double elapsed = now - started_;
  // At least a second: the bytes read do not tell that the time is up.
  if (fraction > 0 && elapsed >= kFirstShowSeconds)
    result.seconds_left =
        std::max<std::uint64_t>(1, static_cast<std::uint64_t>(elapsed * (1 - fraction) / fraction + 0.5));
  return result;
}

ProgressFigures DrawingProgress::figures(double now) const {
  if (planning_ == Planning::kDryRun && !grown()) return planned_figures();
  return figures_by_bytes(now);
}

bool DrawingProgress::refresh_due(double& now) {
  now = clock_();
  if (now - last_shown_ < kRefreshSeconds) return false;
  last_shown_ = now;
  return true;
}

void DrawingProgress::command_done() {
  if (!running_) return;
  double now;
  const bool due = refresh_due(now);
  // The length on a schedule of its own: inside long moves the showings
  // come more often than the commands end.
  if (now - length_looked_ >= kRefreshSeconds) {
    length_ = program_.plot_file.length();
    length_looked_ = now;
  }
  if (due) display_.show(figures(now));
}

void DrawingProgress::pulses_made(std::uint32_t pulses) {
  if (!running_) return;
  move_pulses_ = pulses;
  move_counted_ = program_.driver.counters.wait_periods;
  double now;
  if (refresh_due(now)) display_.show_inside_move(figures(now));
}

void DrawingProgress::run_ended() {
  running_ = false;
  display_.clear();
}

}  // namespace xy::console
