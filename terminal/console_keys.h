#pragma once
// The keyboard of the Linux virtual console in raw mode: the bytes read are
// the keyboard controller's own (set 1 make and break codes, E0h and E1h
// prefixes), passed on as they come. The characters are the console's own
// keymap's (read before raw mode is set), so a Czech QWERTZ keyboard keeps
// its Z. Alt+F1 to Alt+F12 switch consoles as the console would (raw mode
// turns its own switching off), releasing every key first; Ctrl+C is the
// emergency stop.

#include <array>
#include <cstdint>
#include <optional>

#include "terminal/key_source.h"
#include "pc/scan_code_sink.h"

namespace xy::terminal {

// The characters of the console's keymap for the keycodes 0-127 without and
// with Shift; 0 where the key types no ASCII character.
struct ConsoleKeymap {
  std::array<std::uint8_t, 128> plain{};
  std::array<std::uint8_t, 128> shifted{};
};

class ConsoleSwitcher {
 public:
  virtual ~ConsoleSwitcher() = default;
  // Makes virtual console `number` (1-based) the active one.
  virtual void switch_to(int number) = 0;
};

class ConsoleKeys final : public KeySource {
 public:
  // `switcher` may be null (no switching).
  ConsoleKeys(pc::ScanCodeSink& sink, const ConsoleKeymap& keymap, ConsoleSwitcher* switcher)
      : sink_(sink), keymap_(keymap), switcher_(switcher) {}

  void push(std::uint8_t byte, KeyClock::time_point now) override;
  void tick(KeyClock::time_point) override {}
  std::optional<KeyClock::time_point> deadline() const override { return std::nullopt; }
  void release_all() override;

 private:
  bool control() const { return down_[0x1D] || down_[0x80 | 0x1D]; }
  bool alt() const { return down_[0x38] || down_[0x80 | 0x38]; }
  bool shift() const { return down_[0x2A] || down_[0x36]; }
  bool is_c(std::uint8_t make) const;

  pc::ScanCodeSink& sink_;
  ConsoleKeymap keymap_;
  ConsoleSwitcher* switcher_;
  bool extended_ = false;
  int pause_bytes_left_ = 0;  // of E1 1D 45 E1 9D C5 (Pause)
  std::array<bool, 256> down_{};  // by make code, 80h set for the E0h keys
};

}  // namespace xy::terminal
