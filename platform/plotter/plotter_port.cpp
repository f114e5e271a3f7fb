#include "platform/plotter/plotter_port.h"

namespace xy::platform {

void PlotterPort::paced_step_pulse(std::uint8_t byte, std::uint16_t count) {
  const auto strobe = static_cast<std::uint8_t>(byte | 0x08);
  last_ = byte;
  if (device_) device_->write(byte);
  if (pace_ == Pace::kReal) clock_gettime(CLOCK_MONOTONIC, &last_write_);
  if (device_)
    mechanism_.on_byte(byte);  // the pen's bit; the step follows its strobe below
  else
    mechanism_.on_pulse(byte);
  if (trace_) {
    trace_->out(byte);
    trace_->wait(count);
    trace_->out(strobe);
    trace_->out(byte);
  }
  make_room();
  if (pace_ == Pace::kReal) spin(count);
  if (device_) {
    // A step is counted once its strobe went out, so a write that fails
    // leaves the drawing and the summary at the steps the plotter made.
    // The drawing's room was made in the wait: counting costs a few compares.
    device_->write(strobe);
    mechanism_.on_byte(strobe);
    device_->write(byte);
    mechanism_.on_byte(byte);
  }
}

// The line's pulses one by one; the mechanism tells the drawing of the line
// as a whole at its end, or of the corners passed when a stop or a failed
// write ends it early.
void PlotterPort::paced_step_line(const driver::StepLine& line, std::uint16_t count) {
  struct EarlyEnd {
    Mechanism& mechanism;
    bool done = false;
    ~EarlyEnd() {
      if (done) return;
      try {
        mechanism.abandon_line();
      } catch (...) {
        // No room for the corners: the drawing misses them, the run goes on ending.
      }
    }
  } early_end{mechanism_};
  mechanism_.begin_line(line);
  line.for_each_run([this, count](std::uint8_t byte, std::uint32_t pulses) {
    for (std::uint32_t i = 0; i < pulses; ++i) {
      paced_step_pulse(byte, count);
      act_on_pending_stop();
    }
  });
  early_end.done = true;
  mechanism_.end_line();
}

// A wait is reckoned from the data byte written before it (see the header).
void PlotterPort::spin(std::uint16_t count) {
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

}  // namespace xy::platform
