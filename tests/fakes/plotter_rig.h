#pragma once
// The plotter rig: the real plotter port of the simulated plotter (no
// device, no trace) with its mechanism in a travel of the test's choice,
// and what a test drives it with: the driver (PlotterRig), the driver with
// the drawing following the mechanism (DrawingRig), or a whole program
// over the screen model and keys of the test's choice (SimulatedProgram,
// not yet started up).

#include "console/program.h"
#include "driver/driver.h"
#include "pc/screen_model.h"
#include "plotter/mechanism.h"
#include "plotter/plotter_port.h"
#include "preview/svg.h"

namespace xy::testing {

// The driver over the simulated plotter, the carriage at `power_on`.
struct PlotterRig {
  explicit PlotterRig(plotter::Travel travel = {}, plotter::StepPoint power_on = {},
                      plotter::Pace pace = plotter::Pace::kNone)
      : port(nullptr, pace, nullptr, plotter::Mechanism(travel, power_on)), driver(port) {}
  const plotter::Mechanism& mechanism() const { return port.mechanism(); }

  plotter::PlotterPort port;
  driver::Driver driver;
};

// The driver over the simulated plotter, the carriage at the lower left
// end stops, with the drawing following the mechanism.
struct DrawingRig {
  explicit DrawingRig(plotter::Travel travel = {}, plotter::Pace pace = plotter::Pace::kNone)
      : port(nullptr, pace, nullptr, plotter::Mechanism(travel)),
        drawing(port.mechanism()),
        driver(port) {
    port.set_drawing(&drawing);
  }

  plotter::PlotterPort port;
  preview::SvgDrawing drawing;
  driver::Driver driver;
};

// A whole program over the simulated plotter at pace none, in the travel
// of the plotter at power-on, before its start-up.
template <class KeysType>
struct SimulatedProgram {
  plotter::PlotterPort port{nullptr, plotter::Pace::kNone, nullptr};
  pc::ScreenModel screen;
  KeysType keys;
  console::Program program{port, screen, keys};
};

}  // namespace xy::testing
