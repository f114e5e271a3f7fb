// The drawing run: command after command from the file's first byte (or
// from where start_at says), with the cancel test after each, and the
// pause of pause.h between the moves inside them. A run that ends before
// the end of its file, whatever ended it, says after which command.

#include <memory>
#include <optional>

#include "hpgl/xy4140/interpreter.h"
#include "hpgl/pause.h"

namespace xy::hpgl {

std::string stop_text(const EarlyStop& stop) {
  return "stopped after command " + std::to_string(stop.command) + " of " +
         std::to_string(stop.commands) + " (byte " + std::to_string(stop.byte) + ")";
}

}  // namespace xy::hpgl

namespace xy::hpgl::xy4140 {

std::uint64_t Interpreter::count_commands_left() {
  const auto kept_buf = state.cmd_buf;
  const std::size_t kept_length = state.cmd_length;
  const bool kept_too_long = state.cmd_too_long;
  std::uint64_t left = 0;
  for (;;) {
    state.cmd_buf[0] = '\0';
    state.cmd_length = 0;
    state.cmd_too_long = false;
    if (read_command() != 0) break;
    ++left;
  }
  state.cmd_buf = kept_buf;
  state.cmd_length = kept_length;
  state.cmd_too_long = kept_too_long;
  return left;
}

void Interpreter::report_early_stop(std::uint64_t done, std::uint64_t read, long byte) {
  const std::uint64_t commands = read + count_commands_left();
  if (done >= commands) return;  // every command was drawn: no early stop
  const EarlyStop stop{done, commands, byte};
  early_stops.push_back(stop);
  messages.push_back(stop_text(stop));
  rows_.show_stop_report("prikazu", done, commands);
  stop_report_shown_ = true;
}

void Interpreter::settle_stop() {
  if (!unsettled_stop_) return;
  const EarlyStop stop = *unsettled_stop_;
  unsettled_stop_.reset();
  report_early_stop(stop.command, stop.commands, stop.byte);
}

bool Interpreter::begin_part_way(const StartAt& start, RunProgress& progress, bool& following) {
  auto followed = std::make_unique<Followed>();
  follow_to(start, *followed);
  following = false;  // from the travel to the start on, a stop is reported
  if (!followed->reached) {
    messages.push_back("the start is behind the drawing's last command (it has " +
                       std::to_string(followed->commands) + "): nothing drawn");
    return false;
  }
  progress.done = followed->commands;
  progress.read = progress.done + 1;
  progress.done_byte = followed->byte;
  progress.file_bytes = followed->byte + static_cast<long>(followed->start_text_bytes);
  bring_plotter_to(*followed);
  return true;
}

void Interpreter::run_drawing() {
  if (run_observer) run_observer->run_started();
  screen_.set_auto_lamp(false);
  if (stop_report_shown_) {
    rows_.clear_stop_report();
    stop_report_shown_ = false;
  }
  plot_file_.rewind();
  // The deferred x= and y= are painted however the run ends.
  struct PositionShown {
    Interpreter& interpreter;
    ~PositionShown() { interpreter.show_deferred_position(); }
  } position_shown{*this};
  const std::optional<StartAt> start = start_at;
  start_at.reset();

  RunProgress progress;
  bool ended_early = false;
  bool following = start.has_value();  // a stop then leaves nothing to report
  // The pause comes into force with the drawing proper, not for the travel
  // to a start part way.
  std::optional<RunPause> pause;
  try {
    int done = 0;
    bool text_held = false;  // the start command, read while following
    if (start) {
      text_held = begin_part_way(*start, progress, following);
      if (!text_held) done = 1;
    }
    pause.emplace(*this, driver_, screen_, keys_, RunNotes::kShown);
    while (done == 0) {
      if (!text_held) {
        state.cmd_buf[0] = '\0';
        state.cmd_length = 0;
        state.cmd_too_long = false;
        done = read_command();
        progress.file_bytes += static_cast<long>(bytes_of_last_text());
        if (done == 0) ++progress.read;
      }
      text_held = false;
      if (done == 0) {
        ++counters.commands;
        dispatch_command();
        ++progress.done;
        progress.done_byte = progress.file_bytes;
        if (run_observer) run_observer->command_done();
      }
      // The cancel test: any waiting key is taken; Z or z ends the run, the
      // space pauses it here.
      if (pause->pending_pause_ends_run() ||
          (keys_.key_waiting() && pause->cancel_key(keys_.read_key()))) {
        done = 1;
        ended_early = true;
      }
      if (pause->stop_asked()) {
        done = 1;
        ended_early = true;
      }
    }
  } catch (const StoppedAtPause&) {
    ended_early = true;
  } catch (const pc::KeysExhausted&) {
    throw;  // a key script used up: no operator stopped anything
  } catch (...) {
    // A stop signal, Ctrl+C, a port that failed: the run ends here too,
    // and the pen is lifted first (settle_stop).
    if (pause) pause->clear_note();
    if (!following) unsettled_stop_ = EarlyStop{progress.done, progress.read, progress.done_byte};
    throw;
  }
  pause->clear_note();
  if (ended_early) report_early_stop(progress.done, progress.read, progress.done_byte);
  if (run_observer) run_observer->run_ended();
  screen_.set_auto_lamp(true);
  rows_.clear_report();
  // Keys typed during the run start nothing after it.
  while (keys_.take_waiting_key()) {
  }
}

}  // namespace xy::hpgl::xy4140
