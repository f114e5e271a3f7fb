#include "hpgl/run.h"

#include <optional>


namespace xy::hpgl {

std::string stop_text(const EarlyStop& stop) {
  return std::string("stopped after ") + stop.unit.english + " " + std::to_string(stop.command) +
         " of " + std::to_string(stop.commands) + " (byte " + std::to_string(stop.byte) + ")";
}

void DrawingRun::report_early_stop(const Progress& progress) {
  const std::uint64_t total = progress.read + dialect_->count_commands_left();
  if (progress.done >= total) return;  // every unit was drawn: no early stop
  const EarlyStop stop{progress.done, total, progress.done_byte, dialect_->unit()};
  early_stops.push_back(stop);
  messages.push_back(stop_text(stop));
  rows_.show_stop_report(stop.unit.czech, stop.command, stop.commands);
  stop_report_shown_ = true;
}

void DrawingRun::settle_stop() {
  if (!unsettled_stop_) return;
  const Progress progress = *unsettled_stop_;
  unsettled_stop_.reset();
  report_early_stop(progress);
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
    bool done = false;
    bool command_held = false;  // the start command, read while following
    if (start) {
      command_held = begin_part_way(dialect, *start, progress, following);
      done = !command_held;
    }
    watched.emplace(checkpoint_, RunNotes::kShown);
    while (!done) {
      if (!command_held) {
        done = !dialect.next_command();
        if (!done) ++progress.read;
      }
      command_held = false;
      if (!done) {
        dialect.execute_command();
        ++progress.done;
        progress.done_byte = dialect.bytes_taken();
        if (observer) observer->command_done();
      }
      // The cancel test: any waiting key is taken; Z or z ends the run, the
      // space pauses it here.
      if (checkpoint_.between_commands()) {
        done = true;
        ended_early = true;
      }
    }
  } catch (const StoppedAtPause&) {
    ended_early = true;
    dialect.ended_between_moves(motion_.carriage());
  } catch (const pc::KeysExhausted&) {
    throw;  // a key script used up: no operator stopped anything
  } catch (...) {
    // A stop signal, Ctrl+C, a port that failed: the run ends here too,
    // and the pen is lifted first (settle_stop).
    if (!following) unsettled_stop_ = progress;
    throw;
  }
  watched.reset();
  dialect.end_run();
  if (ended_early) report_early_stop(progress);
  if (observer) observer->run_ended();
  screen_.set_auto_lamp(true);
  rows_.clear_report();
  // Keys typed during the run start nothing after it.
  while (keys_.take_waiting_key()) {
  }
}

}  // namespace xy::hpgl
