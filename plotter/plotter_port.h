#pragma once
// The port the driver writes to, cut along its roles: a byte writer (the
// plotter device, none for the simulated plotter, and the pacing of the
// waits) and an ordered list of observers: the trace, when there is one,
// then the mechanism with its drawing.
//
// When the writer takes the bytes one by one (a device, or pace real), the
// port expands every straight move into its pulses here, and each pulse
// goes out byte by byte with the observers told as it goes. Everything they
// do for a pulse (decoding, the trace's lines, the drawing's store,
// flushing the trace's buffer) is done after the data byte and before the
// wait ends, where it costs no time; between the strobe and the next data
// byte there are only the device writes and the step's count in the
// mechanism, which waits for the strobe's write to succeed.
//
// When nothing waits for the bytes (pace none, no device) each observer
// takes a whole move at once: the trace writes out its pulses, the
// mechanism follows it in closed form, so an hour's plot previews in a
// fraction of a second. The mechanism tells the drawing of a paced move as
// a whole at its end, so the drawing is the same at every pace.

#include <cstdint>
#include <memory>
#include <optional>
#include <span>

#include "driver/port.h"
#include "plotter/background_follower.h"
#include "plotter/byte_writer.h"
#include "plotter/mechanism.h"
#include "plotter/mechanism_follower.h"
#include "plotter/port_device.h"
#include "plotter/port_observer.h"
#include "plotter/trace.h"

namespace xy::plotter {

class PlotterPort final : public driver::Port {
 public:
  // `device` may be null (the simulated plotter); `trace` may be null.
  // `waits` says how a wait at pace real is spent (deadline_wait.h).
  PlotterPort(PortDevice* device, Pace pace, TraceWriter* trace, Mechanism mechanism = Mechanism{},
              Waits waits = Waits::kSleepThenSpin);
  PlotterPort(const PlotterPort&) = delete;
  PlotterPort& operator=(const PlotterPort&) = delete;

  void write_data(std::uint8_t byte) override;
  std::uint8_t read_data() override { return last_; }
  void wait(std::uint16_t count) override;
  void step_pulse(std::uint8_t byte, std::uint16_t count) override;
  void step_pulses(std::uint8_t byte, std::uint16_t count, std::uint32_t pulses) override;
  void step_line(const driver::StepLine& line, std::uint16_t count) override;
  void pen_inserted(std::optional<int> pen) override;
  void homing(bool running) override;
  std::uint16_t bios_port_address() const override { return writer_.address(kSimulatedAddress); }

  // The drawing to keep of the mechanism's path (null: none). The one
  // before is settled first.
  void set_drawing(DrawingSink* drawing);
  // The mechanism, with every access so far followed.
  Mechanism& mechanism() {
    settle();
    return follower_.mechanism();
  }
  const Mechanism& mechanism() const {
    settle();
    return follower_.mechanism();
  }

  // From now on the mechanism and its drawing follow on threads of their
  // own (BackgroundFollower), when nothing waits for the bytes; else
  // nothing changes. Whoever reads the drawing settles first.
  void follow_in_background();
  // Every access so far followed by the mechanism and its drawing; throws
  // what they threw meanwhile.
  void settle() const {
    if (!background_) return;
    background_->settle();
    if (background_drawing_) background_drawing_->settle_handed();
  }

  // The I/O address the simulated plotter answers at: LPT1's usual one.
  static constexpr std::uint16_t kSimulatedAddress = 0x378;

 private:
  // One pulse byte by byte through the writer, the observers told as it goes.
  void pulse(std::uint8_t byte, std::uint16_t count);
  // Calls f on each observer in order: the others (the trace), then the
  // mechanism, whose calls the compiler makes directly (it is final), or
  // its thread when it follows in the background.
  template <class F>
  void each(F&& f) {
    for (PortObserver* observer : others_) f(*observer);
    if (background_)
      f(*background_);
    else
      f(follower_);
  }
  // The same for what is told only while the bytes go out one by one,
  // which is never in the background.
  template <class F>
  void each_paced(F&& f) {
    for (PortObserver* observer : others_) f(*observer);
    f(follower_);
  }
  // Inside a wait: the observers' buffers are flushed or grown here.
  // At the real pace the trace also goes out once its lines are
  // TraceWriter::kMaximumLag old, so that its file follows the plotter.
  void make_room() {
    each([](auto& observer) { observer.make_room(); });
  }

  ByteWriter writer_;
  // On cache lines of its own: followed in the background, the mechanism's
  // writes must not make the driver's side reload the port's fields.
  alignas(64) MechanismFollower follower_;
  // Declared behind the follower, and the drawing's thread before the
  // mechanism's, which feeds it: ended in the other order, each with its
  // events followed.
  alignas(64) std::unique_ptr<BackgroundDrawing> background_drawing_;
  std::unique_ptr<BackgroundFollower> background_;
  PortObserver* other_list_[1] = {};
  // The observers before the mechanism: the trace, if any.
  std::span<PortObserver*> others_;
  std::uint8_t last_ = 0;
};

}  // namespace xy::plotter
