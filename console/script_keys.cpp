/*
 * Feeds the script's keys as scan codes to the keyboard hook and takes the resulting key codes
 * from the hook's buffer. read_key and key_waiting advance one shared place in the script, and
 * both first let go of a held key, so its release precedes the next press. last_scan uses up the
 * held key's passes.
 */
#include "console/script_keys.h"

namespace xy::console {
namespace {

// `bit` is 0 for a press and kBreak for a release.
void modifiers(KeyboardHook& hook, const input::ScriptKey& key, std::uint8_t bit) {
  if (key.shift) hook.kbd_hook(pc::scan::kLeftShift | bit);
  if (key.control) hook.kbd_hook(pc::scan::kControl | bit);
  if (key.alt) hook.kbd_hook(pc::scan::kAlt | bit);
}

}  // namespace

void ScriptKeys::press(const input::ScriptKey& key) {
  modifiers(hook_, key, 0);
  if (key.extended) hook_.kbd_hook(pc::scan::kExtended);
  hook_.kbd_hook(key.make);
}

void ScriptKeys::release(const input::ScriptKey& key) {
  if (key.extended) hook_.kbd_hook(pc::scan::kExtended);
  hook_.kbd_hook(static_cast<std::uint8_t>(key.make | pc::scan::kBreak));
  // The modifiers go up last, so the key's own release still arrives with them down.
  modifiers(hook_, key, pc::scan::kBreak);
}

void ScriptKeys::release_held_key() {
  if (!held_) return;
  release(*held_);
  held_ = nullptr;
  held_passes_left_ = 0;
}

std::uint16_t ScriptKeys::read_key() {
  release_held_key();
  for (;;) {
    // The loop comes back here after each press, since a key may leave no code in the buffer.
    if (auto code = hook_.bios.pop()) return *code;
    if (next_ >= script_.size()) throw pc::KeysExhausted{};
    const input::ScriptKey& key = script_[next_++];
    waiting_tests_ = 0;
    press(key);
    if (key.hold_passes > 1) {
      // Points into script_, which must not change while a key is held.
      held_ = &key;
      held_passes_left_ = key.hold_passes - 1;
    } else {
      release(key);
    }
  }
}

bool ScriptKeys::key_waiting() {
  release_held_key();
  if (hook_.bios.peek()) return true;
  if (next_ < script_.size() && script_[next_].waiting_at_test > 0 &&
      ++waiting_tests_ >= script_[next_].waiting_at_test) {
    const input::ScriptKey& key = script_[next_++];
    waiting_tests_ = 0;
    press(key);
    release(key);
  }
  return hook_.bios.peek().has_value();
}

std::uint8_t ScriptKeys::last_scan() {
  if (held_) {
    if (held_passes_left_ > 0) {
      --held_passes_left_;
      // The keyboard's typematic repeat of the held key.
      if (held_->extended) hook_.kbd_hook(pc::scan::kExtended);
      hook_.kbd_hook(held_->make);
    } else {
      release_held_key();
    }
  }
  return hook_.last_scan.load();
}

}  // namespace xy::console
