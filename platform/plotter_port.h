#pragma once
// The port the driver writes to: the plotter device (none for the simulated
// plotter, whose mechanism is decoded here), the observers (trace, drawing)
// and the pacing of the waits. Built for speed: at pace none a pulse is a
// few byte compares, so an hour's plot previews in well under a second.

#include <cstdint>
#include <ctime>

#include "platform/mechanism.h"
#include "platform/port.h"
#include "platform/trace.h"

namespace xy::platform {

enum class Pace { kReal, kNone };

// A device the bytes also go to (a real parallel port).
class PortDevice {
 public:
  virtual ~PortDevice() = default;
  virtual void write(std::uint8_t byte) = 0;
  virtual std::uint16_t address() const = 0;
};

class PlotterPort final : public Port {
 public:
  // `device` may be null (the simulated plotter); `trace` may be null.
  PlotterPort(PortDevice* device, Pace pace, TraceWriter* trace)
      : device_(device), pace_(pace), trace_(trace) {}

  void write_data(std::uint8_t byte) override {
    last_ = byte;
    mechanism_.on_byte(byte);
    if (device_) device_->write(byte);
    if (trace_) trace_->out(byte);
    if (pace_ == Pace::kReal) clock_gettime(CLOCK_MONOTONIC, &last_write_);
  }
  std::uint8_t read_data() override { return last_; }
  void wait(std::uint16_t count) override {
    if (trace_) trace_->wait(count);
    if (pace_ == Pace::kReal) spin(count);
  }
  void pen_inserted(std::optional<int> pen) override { (void)pen; }
  std::uint16_t bios_port_address() const override {
    return device_ ? device_->address() : kSimulatedAddress;
  }

  Mechanism& mechanism() { return mechanism_; }
  const Mechanism& mechanism() const { return mechanism_; }

  // The I/O address the simulated plotter answers at: LPT1's usual one.
  static constexpr std::uint16_t kSimulatedAddress = 0x378;

 private:
  void spin(std::uint16_t count);

  PortDevice* device_;
  Pace pace_;
  TraceWriter* trace_;
  Mechanism mechanism_;
  std::uint8_t last_ = 0;
  timespec last_write_{};
};

}  // namespace xy::platform
