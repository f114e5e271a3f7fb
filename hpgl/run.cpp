#include "hpgl/run.h"

#include <optional>

namespace xy::hpgl {

std::string stop_text(const EarlyStop& stop) {
  const std::string done = std::to_string(stop.command);
  const std::string text = std::string("stopped after ") + stop.unit.english + " " + done + " of " +
                           std::to_string(stop.commands);
  if (stop.unit.resume == RunUnit::Resume::kAfterTheDone) return text + " (go on with --start-at " + done + ")";
  return text + " (byte " + std::to_string(stop.byte) + ")";
}

void DrawingRun::report_early_stop(const Progress& progress) {
  const RunExtent extent = dialect_->stop_extent(progress.done, progress.read);
  if (extent.done >= extent.total) return;  // every unit was drawn: no early stop
  const EarlyStop stop{extent.done, extent.total, progress.done_byte, dialect_->unit()};
  early_stops.push_back(stop);
  report_.messages.push_back(stop_text(stop));
  rows_.show_stop_report(stop.unit.czech, stop.command, stop.commands);
  stop_report_shown_ = true;
}

void DrawingRun::settle_stop() {
  if (!unsettled_stop_) return;
  const Progress progress = *unsettled_stop_;
  unsettled_stop_.reset();
  report_early_stop(progress);
}

bool DrawingRun::draw_to_the_end(Dialect& dialect, Progress& progress, bool command_held) {
  bool ended_early = false;
  try {
    ended_early = draw_commands(dialect, progress, command_held);
  } catch (const StoppedAtPause&) {
    ended_early = true;
    dialect.ended_between_moves(motion_.carriage());
  }
  dialect.end_run();
  return ended_early;
}

bool DrawingRun::draw_commands(Dialect& dialect, Progress& progress, bool command_held) {
  for (;;) {
    const bool read = command_held || dialect.next_command();
    if (read && !command_held) ++progress.read;
    command_held = false;
    if (read) {
      dialect.execute_command();
      ++progress.done;
      progress.done_byte = dialect.bytes_taken();
      if (observer) observer->command_done();
    }
    // The cancel test, after the read that found the end too: any waiting
    // key is taken; Z or z ends the run, the space pauses it here.
    if (checkpoint_.between_commands()) return true;
    if (!read) return false;
  }
}

void DrawingRun::run(Dialect& dialect) {
  dialect_ = &dialect;
  if (observer) observer->run_started();
  screen_.set_auto_lamp(false);
  if (stop_report_shown_) {
    rows_.clear_stop_report();
    stop_report_shown_ = false;
  }
  file_.rewind();
  dialect.begin_run();
  // The deferred x= and y= are painted however the run ends.
  struct PositionShown {
    PlotterMotion& motion;
    ~PositionShown() { motion.show_deferred_position(); }
  } position_shown{motion_};
  const std::optional<StartAt> start = dialect.starts_part_way() ? start_at : std::nullopt;
  start_at.reset();

  Progress progress;
  bool ended_early = false;
  bool following = start.has_value();  // a stop then leaves nothing to report
  // The keys are watched with the drawing proper, not for the travel to a
  // start part way.
  std::optional<WatchedAction> watched;
  try {
    // The start command, read while following; none: the file ends before it.
    const bool command_held = start && begin_part_way(dialect, *start, progress, following);
    watched.emplace(checkpoint_, RunNotes::kShown, observer);
    if (!start || command_held)
      ended_early = draw_to_the_end(dialect, progress, command_held);
    else
      dialect.end_run();
  } catch (const pc::KeysExhausted&) {
    throw;  // a key script used up: no operator stopped anything
  } catch (...) {
    // A stop signal, Ctrl+C, a port that failed: the run ends here too,
    // and the pen is lifted first (settle_stop).
    if (!following) unsettled_stop_ = progress;
    throw;
  }
  watched.reset();
  if (ended_early) report_early_stop(progress);
  if (observer) observer->run_ended();
  screen_.set_auto_lamp(true);
  rows_.clear_report();
  // Keys typed during the run start nothing after it.
  while (keys_.take_waiting_key()) {
  }
}

}  // namespace xy::hpgl
