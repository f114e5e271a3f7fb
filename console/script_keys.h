#pragma once
// Key sources without a keyboard, run on the main flow.
//
// ScriptKeys plays a key script: a key is pressed and released through the
// keyboard hook when the program reads a key; a key marked <@N> is pressed
// at the N-th key-waiting test instead; a held key (<Up*N>) is pressed when
// read and stays down for N passes in all: the next N-1 reads of last_scan
// see its make code (the hook swallows them, as key_hold says), and its
// release comes before the read after them, or before the next key. A key
// read that finds the script used up throws pc::KeysExhausted.
// The keyboard of --batch on the simulated plotter is pc::AnsweringKeys.

#include <cstddef>
#include <vector>

#include "console/keyboard_hook.h"
#include "input/key_script.h"
#include "pc/keys.h"

namespace xy::console {

class ScriptKeys : public pc::Keys {
 public:
  explicit ScriptKeys(std::vector<input::ScriptKey> script) : script_(std::move(script)) {}

  void install_kbd_hook() override {}
  void restore_kbd_vector() override {}
  std::uint16_t read_key() override;
  bool key_waiting() override;
  // Only what a key-waiting test or a key read put in the buffer and no one
  // took; the script's next key is not handed over.
  std::optional<std::uint16_t> take_waiting_key() override { return hook_.bios.pop(); }
  std::uint8_t last_scan() override;
  void set_key_hold(bool hold) override { hook_.key_hold.store(hold ? 1 : 0); }

  // Keys of the script not handed over yet.
  std::size_t keys_left() const { return script_.size() - next_; }

 private:
  void press(const input::ScriptKey& key);
  void release(const input::ScriptKey& key);
  void release_held_key();

  KeyboardHook hook_;
  std::vector<input::ScriptKey> script_;
  std::size_t next_ = 0;
  int waiting_tests_ = 0;  // key-waiting tests since the last key was handed over
  const input::ScriptKey* held_ = nullptr;
  int held_passes_left_ = 0;
};

}  // namespace xy::console
