#include "plotter/byte_writer.h"

#include "driver/port.h"

namespace xy::plotter {

void ByteWriter::spin(std::uint16_t count) {
  const std::uint32_t periods = driver::timer_wait_periods(count);
  if (periods == 0) return;
  const auto nanoseconds =
      static_cast<std::int64_t>(static_cast<double>(periods) * 1e9 / driver::kTimerHz + 0.5);
  const std::int64_t start =
      static_cast<std::int64_t>(last_write_.tv_sec) * 1000000000 + last_write_.tv_nsec;
  const std::int64_t deadline = start + nanoseconds;
  timespec now{};
  do {
    clock_gettime(CLOCK_MONOTONIC, &now);
  } while (static_cast<std::int64_t>(now.tv_sec) * 1000000000 + now.tv_nsec < deadline);
}

}  // namespace xy::plotter
