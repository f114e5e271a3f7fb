#include "platform/plotter_port.h"

namespace xy::platform {

// A wait is reckoned from the data byte written before it, so a strobe never
// comes early; after a stall the wait is simply over, and the next pulses
// keep their own pace (no catch-up burst).
void PlotterPort::spin(std::uint16_t count) {
  const std::uint32_t periods = timer_wait_periods(count);
  if (periods == 0) return;
  const auto nanoseconds =
      static_cast<std::int64_t>(static_cast<double>(periods) * 1e9 / kTimerHz + 0.5);
  const std::int64_t start =
      static_cast<std::int64_t>(last_write_.tv_sec) * 1000000000 + last_write_.tv_nsec;
  const std::int64_t deadline = start + nanoseconds;
  timespec now{};
  do {
    clock_gettime(CLOCK_MONOTONIC, &now);
  } while (static_cast<std::int64_t>(now.tv_sec) * 1000000000 + now.tv_nsec < deadline);
}

}  // namespace xy::platform
