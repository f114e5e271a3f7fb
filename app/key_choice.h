#pragma once
// The keys of a run: a key script, the batch run's answers (or, on a real
// plotter, the operator's on standard error), or the full screen's keyboard.

#include <cstdio>
#include <memory>
#include <string>

#include "console/live_keys.h"
#include "input/command_line.h"
#include "pc/keys.h"
#include "pc/screen_model.h"
#include "system/enter_key.h"
#include "system/text_output.h"

namespace xy::app {

struct KeyChoice {
  // What the operator's keys of a batch run on a real plotter write to and
  // read Enter from; they outlive `keys`.
  std::unique_ptr<system::TextOutput> messages;
  std::unique_ptr<system::EnterKey> enter;
  std::unique_ptr<pc::Keys> keys;
  console::LiveKeys* live = nullptr;  // the full screen's keyboard, when it is that
};

// Fills `choice` for `options`; an error message when the key script is
// malformed, empty otherwise.
std::string choose_keys(const input::Options& options, pc::ScreenModel& screen_model,
                        std::FILE* err, KeyChoice& choice);

}  // namespace xy::app
