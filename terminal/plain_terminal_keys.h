#pragma once
// The keyboard of a terminal that reports only what is typed (xterm, tmux,
// ssh): no releases, and a held key as the terminal's autorepeat. The source
// makes PC make and break codes of it:
//
//   - A first event of a key is a tap: its make and, at once, its break. A
//     tap is exactly one jog step of manual control.
//   - A second event of the same key within kHoldWindow of the one before
//     means the key is held: its make codes follow as the typematic would
//     send them, one per event, until no event has come for the linger,
//     which ends the hold with the break. The linger is three repeat
//     intervals as measured between the events, clamped to kLingerMin to
//     kLingerMax (kLingerMax until a repeat interval has been measured).
//   - A key held on a terminal so steps once, waits the terminal's
//     autorepeat delay, then runs, and stops within the linger of its
//     release. Another key, focus lost or a suspend ends a hold at once.
//
// Ctrl+C (03h) is the emergency stop, not a key.

#include <chrono>
#include <optional>

#include "terminal/escape_tokenizer.h"
#include "terminal/key_source.h"
#include "pc/pc_keys.h"
#include "pc/scan_code_sink.h"

namespace xy::terminal {

class TapHold {
 public:
  static constexpr auto kHoldWindow = std::chrono::milliseconds(700);
  static constexpr auto kLingerMin = std::chrono::milliseconds(60);
  static constexpr auto kLingerMax = std::chrono::milliseconds(150);
  static constexpr int kLingerRepeats = 3;

  explicit TapHold(pc::ScanCodeSink& sink) : sink_(sink) {}

  // One event of `stroke` (a press or an autorepeat: the terminal does not
  // tell them apart) at `now`.
  void event(const pc::KeyStroke& stroke, KeyClock::time_point now);
  void tick(KeyClock::time_point now);
  std::optional<KeyClock::time_point> deadline() const;
  // Ends a hold under way with its break.
  void end_hold();
  bool holding() const { return holding_; }

 private:
  std::chrono::milliseconds linger() const;

  pc::ScanCodeSink& sink_;
  std::optional<pc::KeyStroke> last_;
  KeyClock::time_point last_time_{};
  KeyClock::duration interval_{0};  // 0: not measured yet
  bool holding_ = false;
};

class PlainTerminalKeys final : public KeySource {
 public:
  explicit PlainTerminalKeys(pc::ScanCodeSink& sink);

  void push(std::uint8_t byte, KeyClock::time_point now) override;
  void tick(KeyClock::time_point now) override;
  std::optional<KeyClock::time_point> deadline() const override;
  void release_all() override { hold_.end_hold(); }

 private:
  void token(const EscapeToken& token);

  pc::ScanCodeSink& sink_;
  TapHold hold_;
  EscapeTokenizer tokenizer_;
  KeyClock::time_point now_{};
};

}  // namespace xy::terminal
