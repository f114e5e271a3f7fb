#include "hpgl/interpreter.h"

namespace xy::hpgl {

void Interpreter::run_drawing() {
  if (run_observer) run_observer->run_started();
  screen_.set_auto_lamp(false);
  plot_file_.rewind();
  // The deferred x= and y= are painted however the run ends.
  struct PositionShown {
    Interpreter& interpreter;
    ~PositionShown() { interpreter.show_deferred_position(); }
  } position_shown{*this};
  int done = 0;
  do {
    state.cmd_buf[0] = '\0';
    state.cmd_length = 0;
    state.cmd_too_long = false;
    done = read_command();
    if (done == 0) {
      ++counters.commands;
      dispatch_command();
      if (run_observer) run_observer->command_done();
    }
    // The cancel test: any waiting key is taken; Z or z ends the run.
    if (keys_.key_waiting()) {
      if (platform::upper_character(keys_.read_key()) == 'Z') done = 1;
    }
  } while (done == 0);
  if (run_observer) run_observer->run_ended();
  screen_.set_auto_lamp(true);
  screen_.put_text_at(10, 21, "                                ");
}

}  // namespace xy::hpgl
