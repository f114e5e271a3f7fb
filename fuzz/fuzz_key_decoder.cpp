// The three keyboard sources of the full screen over arbitrary bytes and
// times: the plain terminal (escape sequences and the tap/hold machine), the
// kitty keyboard protocol and the Linux console's raw scan codes. What they
// send goes into the real keyboard hook and BIOS, and into a model of the
// keys held down as the keyboard controller's bytes say (make, break, E0h
// prefix; left out, as the BIOS leaves them, the fake shifts of the cursor
// block and the make codes 60h and 61h, whose breaks would be E0h and E1h).
//
// Input: the first byte chooses the source (its value modulo 3: plain,
// kitty, console; for the console bit 2 gives a Czech keymap instead of
// none). Then events:
//   00h-7Fh T, B   time passes by (T * T) / 10 ms (0 to 1.6 s), then byte B
//   80h-FEh        time passes by the same rule on the low seven bits, then
//                  the source's tick()
//   FFh            release_all() (focus lost, a suspend)
//
// What every source promises, checked here:
//   - after push() or tick() at `now`, its deadline (if any) lies after
//     `now` (the input thread would spin otherwise);
//   - after release_all(), no key is down, in the model and in the BIOS's
//     Shift, Ctrl and Alt;
//   - the console switches only with every key released;
//   - the plain terminal: with no deadline pending no key is down (a tap is
//     make and break at once, a hold ends at its linger), and once the time
//     of every deadline has come, no key is down at all without any
//     release_all();
//   - the terminal sources build every byte themselves: once nothing is down,
//     the last byte the hook saw is no make code and no E0h, so that the hold
//     loop of manual control cannot go on jogging.
// The kitty and console sources hold a key until its release comes, however
// long that takes; at the end of their input they get release_all(), as the
// terminal session gives them on every way out.

#include <array>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>

#include "console/keyboard_hook.h"
#include "fuzz_port.h"
#include "terminal/console_keys.h"
#include "terminal/key_source.h"
#include "terminal/kitty_keys.h"
#include "terminal/plain_terminal_keys.h"
#include "pc/scan_code_sink.h"

using namespace xy;

namespace {

enum class Source { kPlain, kKitty, kConsole };

// The keys down as the controller's bytes say, beside the real hook.
class ModelSink final : public pc::ScanCodeSink {
 public:
  void scan_code(std::uint8_t byte, std::optional<std::uint8_t> character) override {
    hook.kbd_hook(byte, character);
    while (hook.bios.pop()) {
    }  // the key buffer holds 15 keys; keep it from filling
    ++bytes_sent;
    if (byte == 0xE0) {
      extended_ = true;
      return;
    }
    const bool extended = extended_;
    extended_ = false;
    const std::uint8_t make = byte & 0x7F;
    if (extended && (make == 0x2A || make == 0x36)) return;  // fake shift
    if (make == 0x60 || make == 0x61) return;  // no key: its break would be E0h or E1h
    down_[(extended ? 0x80u : 0u) | make] = (byte & 0x80) == 0;
  }
  void emergency_stop() override {}

  bool any_down() const {
    for (const bool down : down_)
      if (down) return true;
    return hook.bios.shift() || hook.bios.control() || hook.bios.alt();
  }

  console::KeyboardHook hook;
  std::uint64_t bytes_sent = 0;

 private:
  bool extended_ = false;
  std::array<bool, 256> down_{};
};

class CheckingSwitcher final : public terminal::ConsoleSwitcher {
 public:
  explicit CheckingSwitcher(const ModelSink& sink) : sink_(sink) {}
  void switch_to(int number) override {
    if (number < 1 || number > 12) fuzz::invariant_failed("no such console");
    if (sink_.any_down()) fuzz::invariant_failed("console switched with a key down");
  }

 private:
  const ModelSink& sink_;
};

// The keymap of a Czech QWERTZ console: Y and Z change places.
terminal::ConsoleKeymap czech_keymap() {
  terminal::ConsoleKeymap keymap;
  const char* plain = "\0\0331234567890-=\b\tqwertzuiop[]\r\0asdfghjkl;'`\0\\yxcvbnm,./\0*\0 ";
  const char* shifted = "\0\033!@#$%^&*()_+\b\tQWERTZUIOP{}\r\0ASDFGHJKL:\"~\0|YXCVBNM<>?\0*\0 ";
  for (std::size_t code = 0; code < 0x3A; ++code) {
    keymap.plain[code] = static_cast<std::uint8_t>(plain[code]);
    keymap.shifted[code] = static_cast<std::uint8_t>(shifted[code]);
  }
  return keymap;
}

terminal::KeyClock::duration time_step(std::uint8_t t) {
  return std::chrono::microseconds(static_cast<std::int64_t>(t) * t * 100);
}

void check_deadline(const terminal::KeySource& source, terminal::KeyClock::time_point now) {
  const auto due = source.deadline();
  if (due && *due <= now) fuzz::invariant_failed("a deadline that has already come");
}

// The terminal sources end every key with its break; the hook's last byte
// then tells manual control that nothing is held.
void check_last_byte(const ModelSink& sink, Source kind) {
  if (kind == Source::kConsole || sink.bytes_sent == 0) return;
  const std::uint8_t last = sink.hook.last_scan.load();
  if (last == 0xE0 || (last & 0x80) == 0) fuzz::invariant_failed("last byte is no break code");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const auto kind = static_cast<Source>(data[0] % 3);
  ModelSink sink;
  CheckingSwitcher switcher(sink);
  std::unique_ptr<terminal::KeySource> source;
  switch (kind) {
    case Source::kPlain: source = std::make_unique<terminal::PlainTerminalKeys>(sink); break;
    case Source::kKitty: source = std::make_unique<terminal::KittyKeys>(sink); break;
    case Source::kConsole:
      source = std::make_unique<terminal::ConsoleKeys>(
          sink, (data[0] & 4) ? czech_keymap() : terminal::ConsoleKeymap{}, &switcher);
      break;
  }

  terminal::KeyClock::time_point now{std::chrono::hours(1)};
  for (std::size_t i = 1; i < size;) {
    const std::uint8_t event = data[i++];
    if (event == 0xFF) {
      source->release_all();
      if (sink.any_down()) fuzz::invariant_failed("a key down after release_all");
      check_last_byte(sink, kind);
      continue;
    }
    now += time_step(event & 0x7F);
    if (event & 0x80) {
      source->tick(now);
    } else {
      if (i == size) break;
      source->push(data[i++], now);
    }
    check_deadline(*source, now);
    if (kind == Source::kPlain && !source->deadline() && sink.any_down())
      fuzz::invariant_failed("a key down with no hold under way");
  }

  if (kind == Source::kPlain) {
    // Every deadline met in its time: the lone Esc, the end of a sequence,
    // the linger of a hold. Each can start at most one more.
    for (int round = 0; source->deadline(); ++round) {
      if (round == 8) fuzz::invariant_failed("deadlines without end");
      now = *source->deadline();
      source->tick(now);
      check_deadline(*source, now);
    }
  } else {
    source->release_all();
  }
  if (sink.any_down()) fuzz::invariant_failed("a key still down after the input");
  check_last_byte(sink, kind);
  return 0;
}
