#pragma once
// The plotter rig: the real plotter port of the simulated plotter (no
// device, no trace) with its mechanism in a travel of the test's choice,
// and what a test drives it with: the driver (PlotterRig), the driver with
// the drawing following the mechanism (DrawingRig), or a whole program
// over the screen model and keys of the test's choice (SimulatedProgram,
// not yet started up).

#include "console/program.h"
#include "driver/driver.h"
#include "platform/pc/screen_model.h"
#include "platform/plotter/mechanism.h"
#include "platform/plotter/plotter_port.h"
#include "platform/plotter/svg.h"

namespace xy::testing {

// The driver over the simulated plotter, the carriage at `power_on`.
struct PlotterRig {
  explicit PlotterRig(platform::Travel travel = {}, platform::StepPoint power_on = {},
                      platform::Pace pace = platform::Pace::kNone)
      : port(nullptr, pace, nullptr, platform::Mechanism(travel, power_on)), driver(port) {}
  const platform::Mechanism& mechanism() const { return port.mechanism(); }

  platform::PlotterPort port;
  driver::Driver driver;
};

// The driver over the simulated plotter, the carriage at the lower left
// end stops, with the drawing following the mechanism.
struct DrawingRig {
  explicit DrawingRig(platform::Travel travel = {}, platform::Pace pace = platform::Pace::kNone)
      : port(nullptr, pace, nullptr, platform::Mechanism(travel)),
        drawing(port.mechanism()),
        driver(port) {
    port.set_drawing(&drawing);
  }

  platform::PlotterPort port;
  platform::SvgDrawing drawing;
  driver::Driver driver;
};

// A whole program over the simulated plotter at pace none, in the travel
// of the plotter at power-on, before its start-up.
template <class KeysType>
struct SimulatedProgram {
  platform::PlotterPort port{nullptr, platform::Pace::kNone, nullptr};
  platform::ScreenModel screen;
  KeysType keys;
  console::Program program{port, screen, keys};
};

}  // namespace xy::testing
