#pragma once
// One of the port's observers (the trace, the mechanism and its drawing):
// told of every port access in order, in one of two ways.
//
// Pulse by pulse, when the bytes go to a device or on the clock: each
// pulse's data byte is told as it went out (pulse_begins, with the wait and
// the strobe that follow), its strobe once that went out (strobe_out), and
// a straight move is bracketed by line_begins and line_ends.
//
// At once, when nothing waits for the bytes: whole runs of pulses (pulses)
// and whole straight moves (line), each taken as the observer likes: the
// trace expands a move into its pulses, the mechanism follows it in closed
// form.

#include <cstdint>
#include <optional>

#include "driver/step_line.h"

namespace xy::plotter {

class PortObserver {
 public:
  virtual ~PortObserver() = default;

  // A byte written to the data register outside a pulse.
  virtual void byte_out(std::uint8_t byte) = 0;
  // A timer wait of `count` outside a pulse.
  virtual void waited(std::uint16_t count) = 0;

  // A pulse's data byte went out; its wait of `count`, the byte with the
  // strobe set and the byte again follow.
  virtual void pulse_begins(std::uint8_t byte, std::uint16_t count) = 0;
  // The strobe of the pulse begun went out (and the byte after it follows).
  virtual void strobe_out(std::uint8_t byte) = 0;
  // The pulses of `line` come next one by one; line_ends(true) when they
  // all came, line_ends(false) when a stop or a failed write ended it early.
  virtual void line_begins(const driver::StepLine& line) { (void)line; }
  virtual void line_ends(bool whole) { (void)whole; }

  // `pulses` whole pulses of `byte`, each with a wait of `count`.
  virtual void pulses(std::uint8_t byte, std::uint16_t count, std::uint32_t pulses) = 0;
  // The whole straight move `line`, each pulse with a wait of `count`.
  virtual void line(const driver::StepLine& line, std::uint16_t count) = 0;

  // Inside a timer wait, where time does not matter: buffers are flushed
  // or grown here.
  virtual void make_room() {}
  // The operator has put pen `pen` in (SP), or taken every pen out (nullopt).
  virtual void pen_inserted(std::optional<int> pen) { (void)pen; }
  // The initialization's run into the Y stop starts (true) or ends.
  virtual void homing(bool running) { (void)running; }
};

}  // namespace xy::plotter
