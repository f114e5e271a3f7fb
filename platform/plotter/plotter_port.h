#pragma once
// The port the driver writes to: the plotter device (none for the simulated
// plotter, whose mechanism is decoded here), the observers (trace, drawing)
// and the pacing of the waits.
//
// Timing at pace real: a wait is reckoned from the moment the data byte
// before it went to the device, so a strobe never comes early, and after a
// stall of the machine the wait is simply over: the next pulses keep their
// own pace, with no catch-up burst that would lose steps. Everything the
// observers do for a pulse (decoding, the trace's lines, the drawing's
// store, flushing the trace's buffer) is done after the data byte and
// before the wait ends, where it costs no time; between the strobe and the
// next data byte there are only the device writes and the step's count in
// the mechanism, which waits for the strobe's write to succeed.
//
// At pace none with no device and no trace (a preview) a pulse is a few
// compares, and a whole move that stays within the travel is followed at
// once, so an hour's plot previews in a fraction of a second. A paced port
// makes a move pulse by pulse and has the mechanism tell the drawing of it
// as a whole at its end, so the drawing is the same at every pace.

#include <cstdint>
#include <ctime>
#include <optional>

#include "platform/plotter/mechanism.h"
#include "driver/port.h"
#include "platform/plotter/svg.h"
#include "platform/plotter/trace.h"

namespace xy::platform {

enum class Pace { kReal, kNone };

// A device the bytes also go to (a real parallel port).
class PortDevice {
 public:
  virtual ~PortDevice() = default;
  // Puts `byte` on the data register; throws DeviceError when it cannot.
  virtual void write(std::uint8_t byte) = 0;
  // The data register's I/O address, never 0.
  virtual std::uint16_t address() const = 0;
};

class PlotterPort final : public driver::Port {
 public:
  // `device` may be null (the simulated plotter); `trace` may be null.
  PlotterPort(PortDevice* device, Pace pace, TraceWriter* trace, Mechanism mechanism = Mechanism{})
      : device_(device),
        pace_(pace),
        trace_(trace),
        mechanism_(mechanism),
        plain_(!device && !trace && pace == Pace::kNone) {}

  void write_data(std::uint8_t byte) override {
    last_ = byte;
    if (device_) device_->write(byte);
    if (pace_ == Pace::kReal) clock_gettime(CLOCK_MONOTONIC, &last_write_);
    mechanism_.on_byte(byte);
    if (trace_) trace_->out(byte);
  }
  std::uint8_t read_data() override { return last_; }
  void wait(std::uint16_t count) override {
    if (trace_) trace_->wait(count);
    make_room();
    if (pace_ == Pace::kReal) spin(count);
  }
  void step_pulse(std::uint8_t byte, std::uint16_t count) override {
    if (!plain_) return paced_step_pulse(byte, count);
    // A preview: only the mechanism and the drawing follow.
    last_ = byte;
    mechanism_.on_pulse(byte);
    if (drawing_) drawing_->make_room();
  }
  void step_pulses(std::uint8_t byte, std::uint16_t count, std::uint32_t pulses) override {
    if (!plain_) {
      for (std::uint32_t i = 0; i < pulses; ++i) {
        paced_step_pulse(byte, count);
        act_on_pending_stop();
      }
      return;
    }
    last_ = byte;
    mechanism_.on_pulses(byte, pulses);
    if (drawing_) drawing_->make_room();
  }
  void step_line(const driver::StepLine& line, std::uint16_t count) override {
    if (!plain_) return paced_step_line(line, count);
    if (line.major == 0) return;
    last_ = line.last_byte();
    if (mechanism_.follow_at_once(line)) {
      if (drawing_) drawing_->make_room();
      return;
    }
    // Into an end stop: run by run, with room made for the drawing's
    // corners and marks after each.
    line.for_each_run([this](std::uint8_t byte, std::uint32_t pulses) {
      mechanism_.on_pulses(byte, pulses);
      if (drawing_) drawing_->make_room();
    });
  }
  void pen_inserted(std::optional<int> pen) override {
    if (drawing_) drawing_->pen_inserted(pen);
  }
  void homing(bool running) override { mechanism_.set_homing(running); }
  std::uint16_t bios_port_address() const override {
    return device_ ? device_->address() : kSimulatedAddress;
  }

  // The drawing to keep of the mechanism's path (null: none).
  void set_drawing(SvgDrawing* drawing) {
    drawing_ = drawing;
    mechanism_.set_listener(drawing);
  }
  Mechanism& mechanism() { return mechanism_; }
  const Mechanism& mechanism() const { return mechanism_; }
  Pace pace() const { return pace_; }

  // The I/O address the simulated plotter answers at: LPT1's usual one.
  static constexpr std::uint16_t kSimulatedAddress = 0x378;

 private:
  // Inside a wait: the observers' buffers are flushed or grown here.
  // At the real pace the trace also goes out once its lines are
  // TraceWriter::kMaximumLag old, so that its file follows the plotter.
  void make_room() {
    if (trace_) {
      if (pace_ == Pace::kReal) {
        timespec now{};
        clock_gettime(CLOCK_MONOTONIC, &now);
        trace_->flush_if_due(static_cast<std::int64_t>(now.tv_sec) * 1000000000 + now.tv_nsec);
      } else {
        trace_->flush_if_half_full();
      }
    }
    if (drawing_) drawing_->make_room();
  }
  // A pulse to a device, a trace or the clock.
  void paced_step_pulse(std::uint8_t byte, std::uint16_t count);
  void paced_step_line(const driver::StepLine& line, std::uint16_t count);
  void spin(std::uint16_t count);

  PortDevice* device_;
  Pace pace_;
  TraceWriter* trace_;
  Mechanism mechanism_;
  bool plain_;  // no device, no trace, no pacing
  SvgDrawing* drawing_ = nullptr;
  std::uint8_t last_ = 0;
  timespec last_write_{};
};

}  // namespace xy::platform
