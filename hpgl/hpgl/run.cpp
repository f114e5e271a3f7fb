// The drawing run of the hpgl dialect: the file from its first byte, one
// command at a time through the command table, the cancel test (Z) between
// commands (the space pausing between moves), and the pen lifted at the end.

#include "hpgl/hpgl/interpreter.h"
#include "hpgl/pause.h"

namespace xy::hpgl::hpgl {

void Interpreter::run_drawing() {
  RunObserver* observer = interpreter_.run_observer;
  if (observer) observer->run_started();
  screen_.set_auto_lamp(false);
  plot_file_.rewind();
  reader_.restart();
  state = DialectState{};
  update_clip();
  pen_lowered_ = false;
  carriage_due_.reset();
  page_due_ = false;
  drawn_on_page_ = false;
  // The pen starts where the carriage stands.
  state.pen.at = {driver_.state.drv_x * kUnitsPerStep, driver_.state.drv_y * kUnitsPerStep};
  state.pen.carriage_return = state.pen.at;
  pages = 1;
  labels_cut = 0;
  const std::uint64_t escapes_before = reader_.escapes;
  Mnemonic mnemonic;
  bool cancelled = false;
  {
    // The space pauses between two moves, Z ends the run after the command
    // under way, and either is seen between moves too (hpgl/pause.h).
    RunPause pause(interpreter_, driver_, screen_, keys_, RunNotes::kShown);
    try {
      while (!cancelled && reader_.next_mnemonic(mnemonic)) {
        ++interpreter_.counters.commands;
        dispatch(mnemonic);
        if (observer) observer->command_done();
        cancelled = cancel_requested(pause) || pause.stop_asked();
      }
      // The last pen-up move is made: a closing PU0,0 parks the carriage.
      come_to_rest();
    } catch (const StoppedAtPause&) {
      // Z at a pause: the run ends there; the pen is lifted below.
    }
    pause.clear_note();
  }
  interpreter_.counters.commands += reader_.escapes - escapes_before;
  lift();
  if (observer) observer->run_ended();
  screen_.set_auto_lamp(true);
  screen_.put_text_at(10, 21, "                                ");
  // Keys typed during the run start nothing after it.
  while (keys_.take_waiting_key()) {
  }
}

void Interpreter::dispatch(Mnemonic mnemonic) {
  if (const Handler handler = handler_of(mnemonic)) {
    (this->*handler)();
  } else {
    const char text[3] = {mnemonic.first, mnemonic.second, '\0'};
    interpreter_.report_unknown(text);
  }
  reader_.end_command();
}

// The cancel test: any waiting key is taken; Z or z ends the run, the space
// pauses it here.
bool Interpreter::cancel_requested(RunPause& pause) {
  return pause.pending_pause_ends_run() ||
         (keys_.key_waiting() && pause.cancel_key(keys_.read_key()));
}

}  // namespace xy::hpgl::hpgl
