#pragma once
// A device the port's bytes go to (a real parallel port).

#include <cstdint>

namespace xy::plotter {

class PortDevice {
 public:
  virtual ~PortDevice() = default;
  // Puts `byte` on the data register; throws DeviceError when it cannot.
  virtual void write(std::uint8_t byte) = 0;
  // The data register's I/O address, never 0.
  virtual std::uint16_t address() const = 0;
};

}  // namespace xy::plotter
