#pragma once
// A keyboard with no one at it: no key is ever waiting, and a key read (a
// pen-change prompt) is answered at once with Enter. The keys of --batch on
// the simulated plotter, and of a run rehearsed on a copy of the plotter.

#include "pc/keys.h"

namespace xy::pc {

class AnsweringKeys : public Keys {
 public:
  void install_kbd_hook() override {}
  void restore_kbd_vector() override {}
  std::uint16_t read_key() override { return key::kEnter; }
  bool key_waiting() override { return false; }
  std::uint8_t last_scan() override { return 0x9C; }  // Enter released
  void set_key_hold(bool) override {}
};

}  // namespace xy::pc
