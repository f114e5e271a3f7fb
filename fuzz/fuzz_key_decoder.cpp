// The terminal key decoder (escape sequences, kitty keyboard protocol) over
// arbitrary bytes and times. The input is a list of events: a byte pushed
// at a time, or time passing. Whatever comes, every make code the decoder
// hands to the keyboard hook is followed by its break before long, so no
// key stays held once the input is over.
//
// PLACEHOLDER: written against `platform/terminal_decoder.h`, the push
// decoder that turns terminal bytes into scan codes. The build includes
// this target only once that header exists; adapt the three marked calls to
// the decoder's real names.

#include <fuzzer/FuzzedDataProvider.h>

#include <array>
#include <cstddef>
#include <cstdint>

#include "fuzz_port.h"
#include "platform/terminal_decoder.h"

using namespace xy;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  FuzzedDataProvider input(data, size);
  std::array<int, 128> held{};  // make codes pressed and not yet released
  bool extended = false;
  const auto hook = [&](std::uint8_t scan) {
    if (scan == 0xE0) {
      extended = true;
      return;
    }
    const int code = scan & 0x7F;
    if (scan & 0x80) {
      held[static_cast<std::size_t>(code)] = 0;
    } else {
      held[static_cast<std::size_t>(code)] = 1;
    }
    extended = false;
  };
  platform::TerminalDecoder decoder(hook);  // MARK: the decoder and its sink
  std::uint64_t now_ms = 0;
  while (input.remaining_bytes() > 0) {
    now_ms += input.ConsumeIntegralInRange<std::uint64_t>(0, 2000);
    if (input.ConsumeBool())
      decoder.push(input.ConsumeIntegral<std::uint8_t>(), now_ms);  // MARK: a byte at a time
    else
      decoder.timeout(now_ms);  // MARK: time passing with no byte
  }
  // Long after the last byte every key has been released.
  decoder.timeout(now_ms + 10'000);
  decoder.timeout(now_ms + 20'000);
  for (const int down : held)
    if (down) fuzz::invariant_failed("a key still held after the input");
  (void)extended;
  return 0;
}
