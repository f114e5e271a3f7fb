#include "console/drawing_progress.h"

#include <algorithm>

#include "driver/port.h"
#include "hpgl/rehearsal.h"

namespace xy::console {
namespace {

// The first showing waits this long, so that a short run shows nothing.
constexpr double kFirstShowSeconds = 0.5;

}  // namespace

std::string clock_text(std::uint64_t seconds) {
  char text[32];
  std::snprintf(text, sizeof text, "%llu:%02llu:%02llu",
                static_cast<unsigned long long>(seconds / 3600),
                static_cast<unsigned long long>(seconds / 60 % 60),
                static_cast<unsigned long long>(seconds % 60));
  return text;
}

void ScreenProgressBar::show(const ProgressFigures& figures) {
  if (!shown_) {
    for (int i = 0; i < kWidth; ++i) saved_[i] = model_.at(kFirstColumn + i, kRow);
    shown_ = true;
  }
  constexpr int kBarCells = 24;
  constexpr std::uint8_t kWhiteOnBlue = 0x1F;
  constexpr std::uint8_t kFullBlock = 0xDB, kLightShade = 0xB0;
  pc::Cell cells[kWidth];
  const int filled = figures.percent * kBarCells / 100;
  for (int i = 0; i < kBarCells; ++i)
    cells[i] = pc::Cell{i < filled ? kFullBlock : kLightShade, kWhiteOnBlue};
  // " 42% " then the time left right-aligned in the last 8 cells.
  char text[kWidth - kBarCells + 1];
  const std::string left = figures.seconds_left ? clock_text(*figures.seconds_left) : "-:--:--";
  std::snprintf(text, sizeof text, " %3d%% %8s", figures.percent, left.c_str());
  for (int i = kBarCells; i < kWidth; ++i)
    cells[i] = pc::Cell{static_cast<std::uint8_t>(text[i - kBarCells] ? text[i - kBarCells] : ' '),
                              kWhiteOnBlue};
  model_.put_cells(kFirstColumn, kRow, cells, kWidth);
}

void ScreenProgressBar::clear() {
  if (!shown_) return;
  model_.put_cells(kFirstColumn, kRow, saved_, kWidth);
  shown_ = false;
}

void TerminalProgressLine::show(const ProgressFigures& figures) {
  const std::string left =
      figures.seconds_left ? clock_text(*figures.seconds_left) + " left" : "time left unknown";
  char text[96];
  const int length = std::snprintf(text, sizeof text, "\rxy4140: drawing %3d %%, %s ",
                                   figures.percent, left.c_str());
  terminal_.write(text);
  if (length > 1) shown_length_ = std::max(shown_length_, static_cast<std::size_t>(length - 1));
}

void TerminalProgressLine::clear() {
  if (shown_length_ == 0) return;
  terminal_.write("\r" + std::string(shown_length_, ' ') + "\r");
  shown_length_ = 0;
}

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
  planned_periods_ = planning_ == Planning::kDryRun ? planned_wait_periods(program_) : 0;
  file_length_ = program_.plot_file.length();
  running_ = true;
}

ProgressFigures DrawingProgress::figures(double now) const {
  ProgressFigures result;
  double fraction = 0;
  if (planning_ == Planning::kDryRun) {
    const std::uint64_t done = program_.driver.counters.wait_periods - periods_before_;
    const std::uint64_t left = planned_periods_ > done ? planned_periods_ - done : 0;
    fraction = planned_periods_ ? static_cast<double>(done) / static_cast<double>(planned_periods_) : 1;
    result.seconds_left =
        static_cast<std::uint64_t>(static_cast<double>(left) / driver::kTimerHz + 0.5);
  } else {
    fraction = file_length_ > 0 ? static_cast<double>(program_.plot_file.position()) /
                                      static_cast<double>(file_length_)
                                : 1;
    const double elapsed = now - started_;
    if (fraction > 0 && elapsed >= kFirstShowSeconds)
      result.seconds_left =
          static_cast<std::uint64_t>(elapsed * (1 - std::min(fraction, 1.0)) / fraction + 0.5);
  }
  result.percent = static_cast<int>(std::clamp(fraction, 0.0, 1.0) * 100);
  return result;
}

void DrawingProgress::command_done() {
  if (!running_) return;
  const double now = clock_();
  if (now - last_shown_ < kRefreshSeconds) return;
  last_shown_ = now;
  display_.show(figures(now));
}

void DrawingProgress::run_ended() {
  running_ = false;
  display_.clear();
}

}  // namespace xy::console
