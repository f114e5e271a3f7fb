// The drawing run of the hpgl dialect: the file from its first byte, one
// command at a time through the command table, the cancel test (Z) between
// commands, and the pen lifted at the end.

#include "hpgl/hpgl2/dialect.h"

namespace xy::hpgl::hpgl2 {

void Dialect::run_drawing() {
  RunObserver* observer = interpreter_.run_observer;
  if (observer) observer->run_started();
  screen_.set_auto_lamp(false);
  plot_file_.rewind();
  reader_.restart();
  state = DialectState{};
  update_clip();
  pen_lowered_ = false;
  page_due_ = false;
  drawn_on_page_ = false;
  // The pen starts where the carriage stands.
  state.pen.at = {driver_.state.drv_x * kUnitsPerStep, driver_.state.drv_y * kUnitsPerStep};
  state.pen.carriage_return = state.pen.at;
  pages = 1;
  const std::uint64_t escapes_before = reader_.escapes;
  Mnemonic mnemonic;
  bool cancelled = false;
  while (!cancelled && reader_.next_mnemonic(mnemonic)) {
    ++interpreter_.counters.commands;
    dispatch(mnemonic);
    if (observer) observer->command_done();
    cancelled = cancel_requested();
  }
  interpreter_.counters.commands += reader_.escapes - escapes_before;
  lift();
  if (observer) observer->run_ended();
  screen_.set_background(console::kCyan);
  screen_.put_text_at(15, 12, "AUTO");
  screen_.set_background(console::kBlue);
  screen_.put_text_at(10, 21, "                                ");
}

void Dialect::dispatch(Mnemonic mnemonic) {
  if (const Handler handler = handler_of(mnemonic)) {
    (this->*handler)();
  } else {
    const char text[3] = {mnemonic.first, mnemonic.second, '\0'};
    interpreter_.report_unknown(text);
  }
  reader_.end_command();
}

// Any waiting key is taken; Z or z ends the run.
bool Dialect::cancel_requested() {
  if (!keys_.key_waiting()) return false;
  auto character = static_cast<char>(keys_.read_key() & 0xFF);
  return character == 'Z' || character == 'z';
}

}  // namespace xy::hpgl::hpgl2
