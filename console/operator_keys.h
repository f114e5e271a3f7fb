#pragma once
// The keyboard of --batch on a real plotter. No key is ever waiting, so a
// drawing run is never cancelled; a key read is the pen-change prompt of SP:
// its two rows of the screen are shown on standard error, and the read waits
// for Enter on the terminal, where a person stands at the plotter. With no
// terminal the pen cannot be changed and the run stops with an error.

#include <cstdio>
#include <string>

#include "platform/pc/keys.h"
#include "platform/pc/screen_model.h"

namespace xy::console {

// Thrown when a pen change finds no operator to make it.
struct NoOperator {
  std::string message;
};

class OperatorKeys final : public platform::Keys {
 public:
  OperatorKeys(const platform::ScreenModel& model, std::FILE* messages,
               std::string terminal = "/dev/tty")
      : model_(model), messages_(messages), terminal_path_(std::move(terminal)) {}
  OperatorKeys(const OperatorKeys&) = delete;
  OperatorKeys& operator=(const OperatorKeys&) = delete;
  ~OperatorKeys() override;

  void install_kbd_hook() override {}
  void restore_kbd_vector() override {}
  // Shows the prompt and waits for Enter; throws NoOperator without a
  // terminal, EmergencyStop on a stop signal meanwhile.
  std::uint16_t read_key() override;
  bool key_waiting() override { return false; }
  std::uint8_t last_scan() override { return 0x9C; }  // Enter released
  void set_key_hold(bool) override {}

 private:
  const platform::ScreenModel& model_;
  std::FILE* messages_;
  std::string terminal_path_;
  int terminal_ = -1;
};

}  // namespace xy::console
