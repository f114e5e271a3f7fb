/*
 * Turns a timer count into a deadline, rounded to the nearest nanosecond and measured from the
 * last write() on the wait's own clock.
 */
#include "plotter/byte_writer.h"

#include "driver/port.h"

namespace xy::plotter {

void ByteWriter::wait(std::uint16_t count) {
  if (pace_ != Pace::kReal) return;
  const std::uint32_t periods = driver::timer_wait_periods(count);
  if (periods == 0) return;
  const auto nanoseconds =
      static_cast<std::int64_t>(static_cast<double>(periods) * 1e9 / driver::kTimerHz + 0.5);
  wait_.until(last_write_ + nanoseconds);
}

}  // namespace xy::plotter
