#include "hpgl/velocity.h"

#include "driver/driver.h"
#include "hpgl/numbers.h"

namespace xy::hpgl {

std::optional<std::uint16_t> velocity_step_delay(bool given, double velocity) {
  if (!given) return driver::kStartUpStepDelay;
  if (!(velocity > 0.0 && velocity < 41.0)) return std::nullopt;
  // Both constants are 32-bit floats; the product runs at extended precision.
  return static_cast<std::uint16_t>(
      truncate_to_int16(ext(11150.0f) - ext(150.0f) * ext(velocity)));
}

}  // namespace xy::hpgl
