#pragma once
// The interpreter rig: an interpreter over fakes, a port that records (a
// recording port, or a move recorder), a screen model, keys (by default
// ones that a test hands out one by one, watching the screen at every key
// read) and a drawing file, at the start-up's speeds.

#include <cstdint>
#include <deque>
#include <functional>
#include <string>

#include "screen/screen.h"
#include "driver/driver.h"
#include "fakes/recording_port.h"
#include "hpgl/command_report.h"
#include "hpgl/plotter_motion.h"
#include "hpgl/xy4140/interpreter.h"
#include "system/input_file.h"
#include "pc/keys.h"
#include "pc/screen_model.h"

namespace xy::testing {

// Keys handed out in order; a read with none left answers Enter. No key is
// ever waiting.
class QueuedKeys : public pc::Keys {
 public:
  void install_kbd_hook() override {}
  void restore_kbd_vector() override {}
  std::uint16_t read_key() override {
    ++reads;
    if (on_read) on_read();
    if (keys.empty()) return pc::key::kEnter;
    const std::uint16_t key = keys.front();
    keys.pop_front();
    return key;
  }
  bool key_waiting() override {
    if (on_waiting_test) on_waiting_test();
    return false;
  }
  std::uint8_t last_scan() override { return 0; }
  void set_key_hold(bool) override {}

  std::deque<std::uint16_t> keys;
  std::function<void()> on_read;  // called at every read, before the key is given
  std::function<void()> on_waiting_test;
  int reads = 0;
};

template <class PortType, class KeysType>
struct InterpreterRigOver {
  PortType port;
  driver::Driver driver{port};
  pc::ScreenModel model;
  screen::Screen screen{model};
  KeysType keys;
  system::InputFile file;
  hpgl::Checkpoint checkpoint{driver, screen, keys};
  hpgl::PlotterMotion motion{driver, screen, keys, checkpoint};
  hpgl::CommandReport report{screen};
  hpgl::xy4140::Interpreter interpreter{motion, report, file};

  InterpreterRigOver() {
    driver.set_speeds(4000, 18000);
    screen.reset_window();
  }
  // Puts `text` into cmd_buf as the reader would (bytes behind its NUL keep
  // what earlier texts left there) and dispatches it.
  void execute(const std::string& text) {
    auto& state = interpreter.state;
    text.copy(state.cmd_buf.data(), text.size());
    state.cmd_buf[text.size()] = '\0';
    state.cmd_length = text.size();
    state.cmd_too_long = false;
    interpreter.dispatch_command();
  }
  // Columns `column` to `column` + `width` - 1 of `row`.
  std::string screen_text(int column, int row, int width) const {
    return model.row_text(row).substr(static_cast<std::size_t>(column - 1),
                                      static_cast<std::size_t>(width));
  }
};

using InterpreterRig = InterpreterRigOver<RecordingPort, QueuedKeys>;

}  // namespace xy::testing
