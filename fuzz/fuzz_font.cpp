// The stroke font with arbitrary matrices, modes, positions and character
// codes. The input is a list of operations; the pen line is never set from
// outside, so after every character the pen must be up, and every
// character must end where the font's cell puts it.

#include <fuzzer/FuzzedDataProvider.h>

#include <cstddef>
#include <cstdint>

#include "driver/driver.h"
#include "fuzz_port.h"

using namespace xy;

namespace {

std::uint16_t wrap(int value) { return static_cast<std::uint16_t>(value); }

// Where a character leaves the driver: a backspace nowhere new; a carriage
// return at X = 0 one line pitch (8 units) below its cell (turned: Y = 0, a
// pitch along +X); any other code at its cell's glyph point (6, 0), the
// next cell's origin. The pen line is never set from outside, so it is up
// after every character.
void check_end_of_character(const driver::Driver& driver, const driver::DriverState& before,
                            std::uint8_t code) {
  const auto& after = driver.state();
  if (after.pen_bits != 0) fuzz::invariant_failed("pen down after a character");
  if (code == 8) {
    if (after.drv_x != before.drv_x || after.drv_y != before.drv_y || after.overstrike == 0)
      fuzz::invariant_failed("a backspace that moved or set no overstrike");
    return;
  }
  const int f11 = after.m11 & 0xFF, f21 = after.m21 & 0xFF, f22 = after.m22 & 0xFF;
  const bool turned = driver.settings().text_mode != 0;
  std::uint16_t x = 0, y = 0;
  if ((code & 0x7F) == 13) {
    x = turned ? wrap(after.char_origin_x + 8 * f22) : 0;
    y = turned ? 0 : wrap(after.char_origin_y - 8 * f22);
  } else {
    x = wrap(turned ? after.char_origin_x - 6 * f21 : after.char_origin_x + 6 * f11);
    y = wrap(turned ? after.char_origin_y + 6 * f11 : after.char_origin_y + 6 * f21);
  }
  if (after.drv_x != x || after.drv_y != y) fuzz::invariant_failed("a character ends off its place");
  if (after.overstrike != 0) fuzz::invariant_failed("overstrike outlives its character");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  FuzzedDataProvider input(data, size);
  fuzz::FuzzPort port;
  driver::Driver driver(port);
  driver.set_speeds(8000, 18000);
  std::int64_t offset_x = 0, offset_y = 0;  // carriage where the driver counts (0, 0)
  try {
    while (input.remaining_bytes() > 0) {
      switch (input.ConsumeIntegralInRange<int>(0, 3)) {
        case 0: {
          const auto m11 = input.ConsumeIntegral<std::uint16_t>();
          const auto m12 = input.ConsumeIntegral<std::uint16_t>();
          const auto m21 = input.ConsumeIntegral<std::uint16_t>();
          const auto m22 = input.ConsumeIntegral<std::uint16_t>();
          driver.drv_set_char_matrix(m11, m12, m21, m22);
          break;
        }
        case 1:
          driver.set_text_mode(input.ConsumeIntegral<std::uint16_t>());
          break;
        case 2: {
          // A new cell anywhere, without the motion there.
          const auto x = input.ConsumeIntegral<std::uint16_t>();
          const auto y = input.ConsumeIntegral<std::uint16_t>();
          driver.drv_set_position(x, y);
          offset_x = port.mechanism().meant_position().x - x;
          offset_y = port.mechanism().meant_position().y - y;
          break;
        }
        default: {
          const auto ch = input.ConsumeIntegral<std::int16_t>();
          const auto before = driver.state();
          driver.drv_draw_char(ch);
          check_end_of_character(driver, before, static_cast<std::uint8_t>(ch & 0xFF));
          break;
        }
      }
      if (!fuzz::same_position_mod_65536(port.mechanism().meant_position().x, offset_x, driver.state().drv_x) ||
          !fuzz::same_position_mod_65536(port.mechanism().meant_position().y, offset_y, driver.state().drv_y))
        fuzz::invariant_failed("driver position and carriage differ");
    }
  } catch (const fuzz::BudgetExhausted&) {
  }
  return 0;
}
