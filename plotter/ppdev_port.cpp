#include "plotter/ppdev_port.h"

#include <fcntl.h>
#include <linux/major.h>
#include <linux/parport.h>
#include <linux/ppdev.h>
#include <sys/ioctl.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <charconv>
#include <cstring>
#include <fstream>
#include <sstream>

#include "system/way_out.h"

namespace xy::plotter {
namespace {

class SystemCalls final : public PpdevCalls {
 public:
  int open(const char* path, int flags) override { return ::open(path, flags); }
  int ioctl(int descriptor, unsigned long request, void* argument) override {
    return ::ioctl(descriptor, request, argument);
  }
  int close(int descriptor) override { return ::close(descriptor); }
  int stat(const char* path, struct stat* status) override { return ::stat(path, status); }
  std::string read_text(const std::string& path) override {
    std::ifstream file(path);
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
  }
};

// What the crash pen lift needs, kept where a signal handler can read it.
std::atomic<PpdevCalls*> g_crash_calls{nullptr};
std::atomic<int> g_crash_descriptor{-1};
std::atomic<std::uint8_t> g_crash_last_byte{0};

// The N of /dev/parportN, or -1.
int port_number(const std::string& path) {
  constexpr std::string_view kPrefix = "/dev/parport";
  if (!path.starts_with(kPrefix)) return -1;
  int number = -1;
  const char* first = path.data() + kPrefix.size();
  const char* last = path.data() + path.size();
  const auto [end, status] = std::from_chars(first, last, number);
  return status == std::errc() && end == last ? number : -1;
}

// The parport subsystem lists every port it drives with its base address.
std::string proc_entry(int number) {
  return "/proc/sys/dev/parport/parport" + std::to_string(number) + "/base-addr";
}

std::string not_a_port(const std::string& path) {
  return "cannot open the plotter port " + path +
         ": not a parallel port (give the ppdev node of the port, such as /dev/parport0)";
}

std::string open_failure(const std::string& path, int error) {
  const std::string head = "cannot open the plotter port " + path + ": ";
  switch (error) {
    case ENOTTY:  // the node takes no parallel port ioctl
      return not_a_port(path);
    case ENOENT:
    case ENODEV:
    case ENXIO:
      return head + "no such device (is the parport_pc module loaded? try: sudo modprobe "
                    "parport_pc ppdev)";
    case EACCES:
    case EPERM:
      return head + "permission denied (the port belongs to the lp group: sudo usermod -aG lp "
                    "$USER, then log in again)";
    case EBUSY:
      return "cannot claim the plotter port " + path +
             ": it is busy, claimed by another program (end that program, or unload the "
             "printer driver: sudo rmmod lp)";
    default:
      return head + std::strerror(error);
  }
}

}  // namespace

PpdevCalls& system_ppdev_calls() {
  static SystemCalls calls;
  return calls;
}

std::variant<std::unique_ptr<PpdevPort>, std::string> PpdevPort::open(const std::string& path,
                                                                     PpdevCalls& calls) {
  // ppdev's nodes are character devices of major 99; anything else that
  // exists is refused unopened (opening /dev/tty without a controlling
  // terminal would fail as a missing device does).
  struct stat node {};
  if (calls.stat(path.c_str(), &node) == 0 && !(S_ISCHR(node.st_mode) && major(node.st_rdev) == PP_MAJOR))
    return not_a_port(path);
  const int descriptor = calls.open(path.c_str(), O_RDWR | O_CLOEXEC);
  if (descriptor < 0) return open_failure(path, errno);
  const int number = port_number(path);
  const auto fail = [&](int error) -> std::string {
    calls.close(descriptor);
    return open_failure(path, error);
  };
  if (calls.ioctl(descriptor, PPEXCL, nullptr) != 0) return fail(errno);
  if (calls.ioctl(descriptor, PPCLAIM, nullptr) != 0) {
    int error = errno;
    // The claim registers the device exclusively: ENXIO when the port has
    // no hardware behind it, or when another driver or program holds it.
    if (error == ENXIO && number >= 0 && !calls.read_text(proc_entry(number)).empty())
      error = EBUSY;
    return fail(error);
  }
  int mode = IEEE1284_MODE_COMPAT;
  int forward = 0;
  if (calls.ioctl(descriptor, PPSETMODE, &mode) != 0 ||
      calls.ioctl(descriptor, PPDATADIR, &forward) != 0) {
    const int error = errno;
    calls.ioctl(descriptor, PPRELEASE, nullptr);
    return fail(error);
  }
  std::unique_ptr<PpdevPort> port(
      new PpdevPort(path, calls, descriptor));
  g_crash_last_byte.store(0);
  g_crash_calls.store(&calls);
  g_crash_descriptor.store(descriptor);
  system::set_crash_pen_lift(&ppdev_crash_pen_lift);
  return port;
}

PpdevPort::PpdevPort(std::string path, PpdevCalls& calls, int descriptor)
    : path_(std::move(path)), calls_(calls), descriptor_(descriptor) {}

PpdevPort::~PpdevPort() {
  // Whoever takes the descriptor first (this or the crash pen lift) releases
  // the port; -1 means the crash pen lift has done it already.
  int registered = descriptor_;
  if (g_crash_descriptor.compare_exchange_strong(registered, -1))
    system::set_crash_pen_lift(nullptr);
  else if (registered == -1)
    return;
  calls_.ioctl(descriptor_, PPRELEASE, nullptr);
  calls_.close(descriptor_);
}

void PpdevPort::write(std::uint8_t byte) {
  g_crash_last_byte.store(byte, std::memory_order_relaxed);
  unsigned char value = byte;
  if (calls_.ioctl(descriptor_, PPWDATA, &value) != 0)
    throw DeviceError{"writing to the plotter port " + path_ + " failed: " + std::strerror(errno)};
}

void ppdev_crash_pen_lift() {
  const int descriptor = g_crash_descriptor.exchange(-1);
  PpdevCalls* calls = g_crash_calls.load();
  if (descriptor < 0 || !calls) return;
  unsigned char byte = static_cast<unsigned char>(g_crash_last_byte.load() & ~driver::kPenBit);
  calls->ioctl(descriptor, PPWDATA, &byte);
  calls->ioctl(descriptor, PPRELEASE, nullptr);
  calls->close(descriptor);
}

}  // namespace xy::plotter
