#pragma once
// The keyboard of --batch on a real plotter. No key is ever waiting, so a
// drawing run is never cancelled; a key read is the pen-change prompt of SP:
// its two rows of the screen are shown on standard error, and the read waits
// for Enter on the terminal, where a person stands at the plotter. With no
// terminal the pen cannot be changed and the run stops with an error.

#include <string>

#include "pc/keys.h"
#include "pc/screen_model.h"
#include "system/enter_key.h"
#include "system/text_output.h"

namespace xy::console {

// Thrown when a pen change finds no operator to make it.
struct NoOperator {
  std::string message;
};

class OperatorKeys final : public pc::Keys {
 public:
  // The prompt is read from `model` and written to `messages`; Enter comes
  // from `enter`. None of them is owned.
  OperatorKeys(const pc::ScreenModel& model, system::TextOutput& messages,
               system::EnterKey& enter)
      : model_(model), messages_(messages), enter_(enter) {}

  void install_kbd_hook() override {}
  void restore_kbd_vector() override {}
  // Shows the prompt and waits for Enter; throws NoOperator without a
  // terminal, EmergencyStop on a stop signal meanwhile.
  std::uint16_t read_key() override;
  bool key_waiting() override { return false; }
  std::uint8_t last_scan() override { return 0x9C; }  // Enter released
  void set_key_hold(bool) override {}

 private:
  const pc::ScreenModel& model_;
  system::TextOutput& messages_;
  system::EnterKey& enter_;
};

}  // namespace xy::console
