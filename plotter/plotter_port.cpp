#include "plotter/plotter_port.h"

#include <system_error>

namespace xy::plotter {

PlotterPort::PlotterPort(PortDevice* device, Pace pace, TraceWriter* trace, Mechanism mechanism,
                         Waits waits)
    : writer_(device, pace, waits), follower_(mechanism) {
  std::size_t count = 0;
  if (trace) {
    trace->set_real_pace(pace == Pace::kReal);
    other_list_[count++] = trace;
  }
  others_ = std::span<PortObserver*>(other_list_, count);
}

// A thread that cannot be made (a limit on threads) leaves the following
// on the driver's thread: slower, the same drawing.
void PlotterPort::follow_in_background() {
  if (writer_.takes_pulses() || background_) return;
  try {
    background_ = std::make_unique<BackgroundFollower>(follower_);
  } catch (const std::system_error&) {
    background_.reset();
  }
}

void PlotterPort::set_drawing(DrawingSink* drawing) {
  settle();
  // The thread of the drawing before has kept all it was told: it ends.
  follower_.set_drawing(nullptr);
  background_drawing_.reset();
  if (background_ && drawing) {
    try {
      background_drawing_ = std::make_unique<BackgroundDrawing>(*drawing);
      return follower_.set_drawing(background_drawing_.get());
    } catch (const std::system_error&) {
      background_drawing_.reset();
    }
  }
  follower_.set_drawing(drawing);
}

void PlotterPort::write_data(std::uint8_t byte) {
  guarded([&] {
    last_ = byte;
    writer_.write(byte);
    each([&](auto& observer) { observer.byte_out(byte); });
  });
}

void PlotterPort::wait(std::uint16_t count) {
  guarded([&] {
    each([&](auto& observer) { observer.waited(count); });
    make_room();
    writer_.wait(count);
  });
}

void PlotterPort::pulse(std::uint8_t byte, std::uint16_t count) {
  const auto strobe = static_cast<std::uint8_t>(byte | driver::kStrobeBit);
  last_ = byte;
  writer_.write(byte);
  each_paced([&](auto& observer) { observer.pulse_begins(byte, count); });
  make_room();
  inside_pulse_wait();
  writer_.wait(count);
  // A step is counted once its strobe went out, so a write that fails
  // leaves the drawing and the summary at the steps the plotter made.
  // The drawing's room was made in the wait: counting costs a few compares.
  writer_.write_unclocked(strobe);
  each_paced([&](auto& observer) { observer.strobe_out(byte); });
  writer_.write_unclocked(byte);
}

void PlotterPort::step_pulse(std::uint8_t byte, std::uint16_t count) {
  guarded([&] {
    if (writer_.takes_pulses()) return pulse(byte, count);
    last_ = byte;
    each([&](auto& observer) { observer.pulses(byte, count, 1); });
  });
}

driver::MoveEnd PlotterPort::step_pulses(std::uint8_t byte, std::uint16_t count,
                                         std::uint32_t pulses) {
  bool cut = false;
  guarded([&] {
    if (!writer_.takes_pulses()) {
      last_ = byte;
      each([&](auto& observer) { observer.pulses(byte, count, pulses); });
      return;
    }
    for (std::uint32_t i = 0; i < pulses && !cut; ++i) {
      pulse(byte, count);
      after_pulse();
      cut = system::stop_requested();
    }
  });
  return cut || failure() ? driver::MoveEnd::kCut : driver::MoveEnd::kWhole;
}

// Taken at once, or expanded into its pulses here (paced_line).
driver::MoveEnd PlotterPort::step_line(const driver::StepLine& line, std::uint16_t count) {
  if (failure()) return driver::MoveEnd::kCut;
  if (line.major == 0) return driver::MoveEnd::kWhole;
  if (writer_.takes_pulses()) return paced_line(line, count);
  guarded([&] {
    last_ = line.last_byte();
    each([&](auto& observer) { observer.line(line, count); });
  });
  return failure() ? driver::MoveEnd::kCut : driver::MoveEnd::kWhole;
}

// The observers hear of the line as a whole at its end, or of the part made
// when a stop or a failed write ends it early.
driver::MoveEnd PlotterPort::paced_line(const driver::StepLine& line, std::uint16_t count) {
  bool cut = false;
  guarded([&] {
    each_paced([&](auto& observer) { observer.line_begins(line); });
    line.for_each_pulse([&](std::uint8_t byte) {
      if (cut) return;
      pulse(byte, count);
      after_pulse();
      cut = system::stop_requested();
    });
  });
  if (!cut && !failure()) {
    guarded([&] { each_paced([](auto& observer) { observer.line_ends(true); }); });
    return failure() ? driver::MoveEnd::kCut : driver::MoveEnd::kWhole;
  }
  try {
    each_paced([](auto& observer) { observer.line_ends(false); });
  } catch (...) {
    // No room for the corners: the drawing misses them, the run goes on ending.
  }
  return driver::MoveEnd::kCut;
}

void PlotterPort::pen_inserted(std::optional<int> pen) {
  guarded([&] { each([&](auto& observer) { observer.pen_inserted(pen); }); });
}

void PlotterPort::homing(bool running) {
  guarded([&] { each([&](auto& observer) { observer.homing(running); }); });
}

}  // namespace xy::plotter
