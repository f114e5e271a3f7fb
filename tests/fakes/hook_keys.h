#pragma once
// The key rig: a keyboard the test plays byte by byte through the real
// keyboard hook. Each key read feeds the next group of bytes (a press,
// releases) until the BIOS buffer holds a key; every read of last_scan
// first calls `during_hold` with its number, which may feed more bytes
// (repeats, another key) or look at the screen. The bytes are scan codes
// for the hook, or, with a key source set, a terminal's bytes for that
// decoder, which sends its scan codes to this rig as a terminal's source
// sends them to the program.

#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

#include <gtest/gtest.h>

#include "console/keyboard_hook.h"
#include "pc/keys.h"
#include "pc/scan_code_sink.h"
#include "terminal/key_source.h"

namespace xy::testing {

class HookKeys : public pc::Keys, public pc::ScanCodeSink {
 public:
  void install_kbd_hook() override {}
  void restore_kbd_vector() override {}
  std::uint16_t read_key() override {
    buffered_at_read.push_back(hook.bios.peek());
    for (;;) {
      if (auto code = hook.bios.pop()) return *code;
      if (next_ >= at_key_read.size()) throw pc::KeysExhausted{};
      feed(at_key_read[next_++]);
    }
  }
  bool key_waiting() override { return hook.bios.peek().has_value(); }
  std::uint8_t last_scan() override {
    if (scan_reads_ >= kMostScanReads) {
      ADD_FAILURE() << "a hold that never ends";
      throw pc::KeysExhausted{};
    }
    if (during_hold) during_hold(scan_reads_, hook);
    ++scan_reads_;
    return hook.last_scan.load();
  }
  int scan_reads() const { return scan_reads_; }
  void set_key_hold(bool hold) override { hook.key_hold.store(hold ? 1 : 0); }

  // The decoder's side: what it sends goes to the hook.
  void scan_code(std::uint8_t byte, std::optional<std::uint8_t> character) override {
    hook.kbd_hook(byte, character);
  }
  void emergency_stop() override { ++stops; }

  // The bytes in turn: to `source` when one is set, else to the hook.
  void feed(const std::vector<std::uint8_t>& bytes) {
    for (const std::uint8_t byte : bytes) {
      if (source)
        source->push(byte, terminal::KeyClock::time_point{});
      else
        hook.kbd_hook(byte);
    }
  }

  console::KeyboardHook hook;
  std::vector<std::vector<std::uint8_t>> at_key_read;
  std::function<void(int read, console::KeyboardHook& hook)> during_hold;
  // What the key buffer held when each key read began.
  std::vector<std::optional<std::uint16_t>> buffered_at_read;
  // The decoder the bytes go through, not owned; none: they are scan codes.
  terminal::KeySource* source = nullptr;
  int stops = 0;

 private:
  static constexpr int kMostScanReads = 1000;
  std::size_t next_ = 0;
  int scan_reads_ = 0;
};

}  // namespace xy::testing
