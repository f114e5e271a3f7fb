#pragma once
// The real plotter port: a parallel port driven through Linux ppdev
// (/dev/parportN). The port is registered exclusively (PPEXCL before
// PPCLAIM), so no printer driver or other program can write to it while the
// plotter runs; it is put in compatibility mode with the data lines driven
// (forward), and every byte is one PPWDATA. Nothing is read from the
// plotter: the data register's byte is the last one written (PlotterPort).
// The port is released (PPRELEASE) and closed on every way out: the
// destructor, or the crash pen lift, which lifts the pen first.

#include <sys/stat.h>

#include <cstdint>
#include <memory>
#include <string>
#include <variant>

#include "plotter/plotter_port.h"

namespace xy::plotter {

// The system calls the port is driven by; a test records them instead.
// Each returns what the system call does (-1 with errno on failure).
class PpdevCalls {
 public:
  virtual ~PpdevCalls() = default;
  virtual int open(const char* path, int flags) = 0;
  virtual int ioctl(int descriptor, unsigned long request, void* argument) = 0;
  virtual int close(int descriptor) = 0;
  // The text of a small file (a /proc entry); empty when it does not read.
  virtual std::string read_text(const std::string& path) = 0;
  // stat(2) of `path`: what the node is, before anything opens it.
  virtual int stat(const char* path, struct stat* status) = 0;
};

// The calls of the running system.
PpdevCalls& system_ppdev_calls();

// A failure of the plotter device after it was opened: a byte that did not
// go out. The run stops; the message says what failed.
struct DeviceError {
  std::string message;
};

class PpdevPort final : public PortDevice {
 public:
  // Opens and claims `path`; a message of one line, saying what to do, when
  // that fails. A node that is no parallel port (a terminal, a file) is
  // refused as such before it is opened. Registers the crash pen lift while the port is open.
  static std::variant<std::unique_ptr<PpdevPort>, std::string> open(const std::string& path,
                                                                    PpdevCalls& calls);
  PpdevPort(const PpdevPort&) = delete;
  PpdevPort& operator=(const PpdevPort&) = delete;
  // Releases and closes the port.
  ~PpdevPort() override;

  // One PPWDATA; throws DeviceError when it fails.
  void write(std::uint8_t byte) override;

 private:
  PpdevPort(std::string path, PpdevCalls& calls, int descriptor);

  std::string path_;
  PpdevCalls& calls_;
  int descriptor_;
};

// The crash pen lift (async-signal-safe): the last byte written with bit 2
// cleared goes to the open port, which is then released. Registered with
// set_crash_pen_lift while a PpdevPort is open; does nothing otherwise.
void ppdev_crash_pen_lift();

}  // namespace xy::plotter
