#pragma once
// The port's observer that drives the simulated mechanism, and through its
// listener the drawing: bytes one by one, or whole moves in closed form
// (Mechanism::follow_at_once), run by run where a move runs into a stop.
//
// At a device the step of a pulse is counted once its strobe went out
// (strobe_out), so a write that fails leaves the drawing and the summary at
// the steps the plotter made; the pen's bit counts from the data byte.

#include <cstdint>
#include <optional>

#include "plotter/drawing_sink.h"
#include "plotter/mechanism.h"
#include "plotter/port_observer.h"

namespace xy::plotter {

class MechanismFollower final : public PortObserver {
 public:
  explicit MechanismFollower(Mechanism mechanism) : mechanism_(mechanism) {}

  // The drawing to keep of the mechanism's path (null: none).
  void set_drawing(DrawingSink* drawing) {
    drawing_ = drawing;
    mechanism_.set_listener(drawing);
  }
  Mechanism& mechanism() { return mechanism_; }
  const Mechanism& mechanism() const { return mechanism_; }

  void byte_out(std::uint8_t byte) override { mechanism_.on_byte(byte); }
  void waited(std::uint16_t count) override { (void)count; }
  void pulse_begins(std::uint8_t byte, std::uint16_t count) override {
    (void)count;
    mechanism_.on_byte(byte);
  }
  void strobe_out(std::uint8_t byte) override {
    mechanism_.on_byte(static_cast<std::uint8_t>(byte | driver::kStrobeBit));
    mechanism_.on_byte(byte);
  }
  void line_begins(const driver::StepLine& line) override { mechanism_.begin_line(line); }
  void line_ends(bool whole) override {
    if (whole)
      mechanism_.end_line();
    else
      mechanism_.abandon_line();
  }
  void pulses(std::uint8_t byte, std::uint16_t count, std::uint32_t pulses) override {
    (void)count;
    mechanism_.on_pulses(byte, pulses);
    make_room();
  }
  void line(const driver::StepLine& line, std::uint16_t count) override;
  void make_room() override {
    if (drawing_) drawing_->make_room();
  }
  void pen_inserted(std::optional<int> pen) override {
    if (drawing_) drawing_->pen_inserted(pen, mechanism_.position());
  }
  void homing(bool running) override { mechanism_.set_homing(running); }
  // A batch of accesses taken on a thread of its own (BackgroundFollower).
  void batch_done() {
    if (drawing_) drawing_->batch_done();
  }

 private:
  Mechanism mechanism_;
  DrawingSink* drawing_ = nullptr;
};

}  // namespace xy::plotter
