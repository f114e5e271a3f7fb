/*
 * Settles on one source of keys for the run: a script comes before batch answers, and live keys
 * are left for the full screen. A malformed script is the one case that returns a message, and it
 * leaves `choice` as it was.
 */
#include "app/key_choice.h"

#include <variant>
#include <vector>

#include "console/operator_keys.h"
#include "console/script_keys.h"
#include "input/key_script.h"
#include "pc/answering_keys.h"

namespace xy::app {

std::string choose_keys(const input::Options& options, pc::ScreenModel& screen_model,
                        std::FILE* err, KeyChoice& choice) {
  if (options.keys) {
    auto script = input::parse_key_script(*options.keys);
    if (auto* error = std::get_if<input::ScriptError>(&script)) return error->message;
    choice.keys =
        std::make_unique<console::ScriptKeys>(std::get<std::vector<input::ScriptKey>>(script));
  } else if (options.batch) {
    // The pen-change prompt: answered at once on the simulated plotter, by
    // the operator on a real one.
    if (options.plotter != "sim") {
      choice.messages = std::make_unique<system::StreamOutput>(err);
      choice.enter = std::make_unique<system::TerminalEnterKey>();
      choice.keys =
          std::make_unique<console::OperatorKeys>(screen_model, *choice.messages, *choice.enter);
    } else
      choice.keys = std::make_unique<pc::AnsweringKeys>();
  } else {
    auto live = std::make_unique<console::LiveKeys>();
    // Taken before the move, which leaves the local pointer null. choice.keys owns the object, so
    // choice.live may be used only while choice.keys still holds it.
    choice.live = live.get();
    choice.keys = std::move(live);
  }
  return {};
}

}  // namespace xy::app
