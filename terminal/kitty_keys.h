#pragma once
// The keyboard of a terminal that speaks the kitty keyboard protocol, with
// the flags kFlags pushed: every key, modifiers included, comes as an escape
// code with its event type (press, repeat, release), the key of the US
// layout at its place (so that a Czech QWERTZ keyboard keeps its scan codes)
// and the text it types. The source sends the real make codes, the typematic
// make of a repeat and the break of a release; the modifiers follow every
// event. Focus out releases every key. Ctrl+C is the emergency stop.

#include <array>
#include <optional>

#include "terminal/escape_tokenizer.h"
#include "terminal/key_source.h"
#include "pc/pc_keys.h"
#include "pc/scan_code_sink.h"

namespace xy::terminal {

class KittyKeys final : public KeySource {
 public:
  // Disambiguate (1), event types (2), alternate keys (4), every key as an
  // escape code (8), associated text (16).
  static constexpr int kFlags = 1 | 2 | 4 | 8 | 16;

  explicit KittyKeys(pc::ScanCodeSink& sink);

  void push(std::uint8_t byte, KeyClock::time_point now) override;
  void tick(KeyClock::time_point now) override;
  std::optional<KeyClock::time_point> deadline() const override;
  void release_all() override;

 private:
  enum class Event { kPress = 1, kRepeat = 2, kRelease = 3 };
  enum Modifier { kShift, kControl, kAlt, kModifierCount };

  void token(const EscapeToken& token);
  void key_event(const pc::PcKey& key, pc::Modifiers modifiers, Event event);
  void modifier_event(Modifier modifier, const pc::PcKey& key, Event event);
  void follow_modifiers(pc::Modifiers modifiers);
  void set_modifier(Modifier modifier, bool down, const pc::PcKey& key);

  pc::ScanCodeSink& sink_;
  EscapeTokenizer tokenizer_;
  // Keys down, by make code and prefix, with the key that was sent.
  std::array<std::optional<pc::PcKey>, 256> down_{};
  // The physical modifier key held for each modifier, if any.
  std::array<std::optional<pc::PcKey>, kModifierCount> modifier_down_{};
};

}  // namespace xy::terminal
