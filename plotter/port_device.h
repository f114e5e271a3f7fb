#pragma once
// A device the port's bytes go to (a real parallel port).

#include <cstdint>

namespace xy::plotter {

class PortDevice {
 public:
  virtual ~PortDevice() = default;
  // Puts `byte` on the data register; throws DeviceError when it cannot.
  virtual void write(std::uint8_t byte) = 0;
};

}  // namespace xy::plotter
