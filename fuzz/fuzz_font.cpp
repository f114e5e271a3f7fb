// The stroke font with arbitrary matrices, modes, positions and character
// codes. The input is a list of operations; the pen line is never set from
// outside, so after every character the pen must be up.

#include <fuzzer/FuzzedDataProvider.h>

#include <cstddef>
#include <cstdint>

#include "driver/driver.h"
#include "fuzz_port.h"

using namespace xy;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  FuzzedDataProvider input(data, size);
  fuzz::FuzzPort port;
  driver::Driver driver(port);
  driver.settings.step_delay = 8000;
  driver.settings.pen_delay = 18000;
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
          driver.settings.text_mode = input.ConsumeIntegral<std::uint16_t>();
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
        default:
          driver.drv_draw_char(input.ConsumeIntegral<std::int16_t>());
          if (driver.state.pen_bits != 0) fuzz::invariant_failed("pen down after a character");
          break;
      }
      if (!fuzz::same_position_mod_65536(port.mechanism().meant_position().x, offset_x, driver.state.drv_x) ||
          !fuzz::same_position_mod_65536(port.mechanism().meant_position().y, offset_y, driver.state.drv_y))
        fuzz::invariant_failed("driver position and carriage differ");
    }
  } catch (const fuzz::BudgetExhausted&) {
  }
  return 0;
}
