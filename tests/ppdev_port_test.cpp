// The real plotter port over a recording seam: the ppdev calls in their
// order, the message of each way opening can fail, the release on every way
// out and the crash pen lift.

#include <linux/parport.h>
#include <linux/ppdev.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "driver/port.h"
#include "plotter/ppdev_port.h"
#include "system/way_out.h"

namespace xy {
namespace {

using plotter::PpdevPort;

// Bytes of a pulse by the port's named bits: pen down and X+ (its strobe
// too), pen down and Y+.
constexpr auto kPenXUp = static_cast<std::uint8_t>(driver::kPenBit | driver::kXUp);
// The strobe adds 08 to the 07 of the plain pulse, which gives the 0f expected below. The crash
// lift turning 0f into 0b shows the pen bit to be 04.
constexpr auto kStrobePenXUp = static_cast<std::uint8_t>(kPenXUp | driver::kStrobeBit);
constexpr auto kPenYUp = static_cast<std::uint8_t>(driver::kPenBit | driver::kYUp);

// Records each call as a line ("ioctl PPWDATA 07"); a call named in
// `failures` fails with that errno instead.
class RecordingCalls : public plotter::PpdevCalls {
 public:
  // The call is recorded before the failure is looked up, so an open that fails still stands in
  // the expected lists. The flags are not checked.
  int open(const char* path, int) override {
    calls.push_back(std::string("open ") + path);
    return fails("open") ? -1 : kDescriptor;
  }
  int ioctl(int descriptor, unsigned long request, void* argument) override {
    EXPECT_EQ(descriptor, kDescriptor);
    std::string line = "ioctl " + name_of(request);
    char value[16];
    // Only requests whose argument type is known here are read through the pointer: PPWDATA passes
    // one byte, PPSETMODE and PPDATADIR an int. For the others the pointer is not touched, so it
    // may be null.
    if (request == PPWDATA) {
      std::snprintf(value, sizeof value, " %02x", *static_cast<unsigned char*>(argument));
      line += value;
    } else if (request == PPSETMODE || request == PPDATADIR) {
      line += " " + std::to_string(*static_cast<int*>(argument));
    }
    calls.push_back(line);
    // Failures are keyed by the bare request name, such as "PPCLAIM", although the recorded line
    // has "ioctl " in front of it.
    return fails(name_of(request)) ? -1 : 0;
  }
  int close(int descriptor) override {
    EXPECT_EQ(descriptor, kDescriptor);
    calls.push_back("close");
    return 0;
  }
  // Nodes not in `nodes` do not exist.
  int stat(const char* path, struct stat* status) override {
    // Neither stat nor read_text adds to `calls`, so the expected lists hold only open, ioctl and
    // close.
    const auto it = nodes.find(path);
    if (it == nodes.end()) {
      errno = ENOENT;
      return -1;
    }
    *status = {};
    status->st_mode = it->second.first;
    status->st_rdev = it->second.second;
    return 0;
  }
  std::string read_text(const std::string& path) override {
    // A path missing from `files` reads as empty text without an error, which is how a port that
    // /proc does not list looks to the code under test.
    const auto it = files.find(path);
    return it == files.end() ? std::string() : it->second;
  }

  std::vector<std::string> calls;
  std::map<std::string, int> failures;  // call name -> errno
  std::map<std::string, std::string> files;
  std::map<std::string, std::pair<mode_t, dev_t>> nodes;  // path -> type, device number
  static constexpr int kDescriptor = 7;

 private:
  static std::string name_of(unsigned long request) {
    switch (request) {
      case PPEXCL: return "PPEXCL";
      case PPCLAIM: return "PPCLAIM";
      case PPRELEASE: return "PPRELEASE";
      case PPSETMODE: return "PPSETMODE";
      case PPDATADIR: return "PPDATADIR";
      case PPWDATA: return "PPWDATA";
      default: return "other";
    }
  }
  bool fails(const std::string& name) {
    const auto it = failures.find(name);
    if (it == failures.end()) return false;
    // Callers record their line before they come here, so no string work can disturb errno between
    // this assignment and the return of -1.
    errno = it->second;
    return true;
  }
};

const std::string kModeCompat = "ioctl PPSETMODE " + std::to_string(IEEE1284_MODE_COMPAT);
// kModeCompat stands above this list in the same file and is therefore initialized first. PPEXCL
// has to precede PPCLAIM, because ppdev refuses exclusive access once the port is claimed;
// PPDATADIR 0 makes the data lines outputs.
const std::vector<std::string> kOpening = {"open /dev/parport0", "ioctl PPEXCL", "ioctl PPCLAIM",
                                           kModeCompat, "ioctl PPDATADIR 0"};

TEST(PpdevPort, ClaimsExclusivelyWritesEveryByteAndReleases) {
  // The record stands outside the inner block because the port's destructor still calls through
  // it; the end of that block is what triggers the release checked last.
  RecordingCalls calls;
  {
    // No node is entered in `nodes`, so stat reports ENOENT here, and opening must go on to the
    // open call all the same.
    auto opened = PpdevPort::open("/dev/parport0", calls);
    ASSERT_TRUE(std::holds_alternative<std::unique_ptr<PpdevPort>>(opened));
    auto& port = std::get<std::unique_ptr<PpdevPort>>(opened);
    EXPECT_EQ(calls.calls, kOpening);
    calls.calls.clear();
    port->write(kPenXUp);
    port->write(kStrobePenXUp);
    port->write(kPenXUp);
    // Three writes give three PPWDATA calls with the bytes unchanged: nothing is merged, delayed
    // or added between them.
    EXPECT_EQ(calls.calls,
              (std::vector<std::string>{"ioctl PPWDATA 07", "ioctl PPWDATA 0f", "ioctl PPWDATA 07"}));
    calls.calls.clear();
  }
  EXPECT_EQ(calls.calls, (std::vector<std::string>{"ioctl PPRELEASE", "close"}));
}

TEST(PpdevPort, OpeningFailuresSayWhatToDo) {
  struct Case {
    const char* name;
    std::string failing_call;
    int error;
    bool port_listed;  // /proc lists the port
    std::vector<std::string> calls;
    std::string message_part;
  };
  // The two ENXIO cases fail at the same call and differ only in `port_listed`, so the listing
  // alone decides between the hint about the module and the message about another program. EBUSY
  // gives the latter message too.
  const std::vector<Case> cases = {
      {"no device node", "open", ENOENT, false, {"open /dev/parport0"}, "is the parport_pc module loaded?"},
      {"no ppdev driver", "open", ENODEV, false, {"open /dev/parport0"}, "no such device"},
      {"permission", "open", EACCES, false, {"open /dev/parport0"}, "the lp group"},
      {"no port behind the node",
       "PPCLAIM",
       ENXIO,
       false,
       {"open /dev/parport0", "ioctl PPEXCL", "ioctl PPCLAIM", "close"},
       "is the parport_pc module loaded?"},
      {"held by another driver",
       "PPCLAIM",
       ENXIO,
       true,
       {"open /dev/parport0", "ioctl PPEXCL", "ioctl PPCLAIM", "close"},
       "claimed by another program"},
      {"busy",
       "PPCLAIM",
       EBUSY,
       true,
       {"open /dev/parport0", "ioctl PPEXCL", "ioctl PPCLAIM", "close"},
       "claimed by another program"},
      {"mode refused",
       "PPSETMODE",
       EINVAL,
       true,
       {"open /dev/parport0", "ioctl PPEXCL", "ioctl PPCLAIM", kModeCompat, "ioctl PPRELEASE", "close"},
       "Invalid argument"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    RecordingCalls calls;
    calls.failures[c.failing_call] = c.error;
    if (c.port_listed) calls.files["/proc/sys/dev/parport/parport0/base-addr"] = "888\t1912\n";
    auto opened = PpdevPort::open("/dev/parport0", calls);
    ASSERT_TRUE(std::holds_alternative<std::string>(opened));
    const std::string& message = std::get<std::string>(opened);
    EXPECT_NE(message.find("/dev/parport0"), std::string::npos) << message;
    EXPECT_NE(message.find(c.message_part), std::string::npos) << message;
    EXPECT_EQ(message.find('\n'), std::string::npos) << "one line";
    // The cleanup must match how far opening came: a failed open has nothing to close, a failed
    // PPCLAIM needs close only, and a failed PPSETMODE needs PPRELEASE before close.
    EXPECT_EQ(calls.calls, c.calls);
  }
}

TEST(PpdevPort, ANodeThatIsNoParallelPortIsSaidToBeOne) {
  struct Case {
    const char* name;
    std::string path;
    std::pair<mode_t, dev_t> node;  // type, device number; type 0: no node
    std::string failing_call;
    int error;
    std::vector<std::string> calls;
  };
  // The first three nodes must be refused from what stat tells, before any open, hence their empty
  // call lists; the ENXIO prepared for /dev/tty is never reached. Major 99 is that of ppdev, so
  // the last node passes this check and is found out only when PPEXCL answers ENOTTY.
  const std::vector<Case> cases = {
      {"the terminal, no controlling terminal", "/dev/tty", {S_IFCHR, makedev(5, 0)}, "open", ENXIO, {}},
      {"a serial line", "/dev/ttyS0", {S_IFCHR, makedev(4, 64)}, "", 0, {}},
      {"a regular file", "/dev/plot.hpg", {S_IFREG, 0}, "", 0, {}},
      {"a node the ioctls do not apply to", "/dev/parport0", {S_IFCHR, makedev(99, 0)}, "PPEXCL", ENOTTY,
       {"open /dev/parport0", "ioctl PPEXCL", "close"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    RecordingCalls calls;
    calls.nodes[c.path] = c.node;
    if (!c.failing_call.empty()) calls.failures[c.failing_call] = c.error;
    auto opened = PpdevPort::open(c.path, calls);
    ASSERT_TRUE(std::holds_alternative<std::string>(opened));
    const std::string& message = std::get<std::string>(opened);
    EXPECT_NE(message.find(c.path + ": not a parallel port"), std::string::npos) << message;
    EXPECT_EQ(message.find("parport_pc"), std::string::npos) << "no hint of a missing module";
    EXPECT_EQ(calls.calls, c.calls) << "no other node is opened";
  }
}

TEST(PpdevPort, AFailedWriteIsAnErrorNamingThePort) {
  RecordingCalls calls;
  auto opened = PpdevPort::open("/dev/parport0", calls);
  auto& port = std::get<std::unique_ptr<PpdevPort>>(opened);
  // The failure is set only after opening, so the port is in use when its write fails. Had opening
  // failed, std::get above would throw and end the test.
  calls.failures["PPWDATA"] = EIO;
  try {
    port->write(kPenYUp);
    // Reached only if write returns normally; without this line a silently lost byte would pass
    // the test.
    FAIL() << "no error";
  } catch (const plotter::DeviceError& error) {
    EXPECT_NE(error.message.find("/dev/parport0"), std::string::npos) << error.message;
  }
}

TEST(PpdevPort, CrashPenLiftWritesTheLastByteWithThePenUpThenReleases) {
  RecordingCalls calls;
  auto opened = PpdevPort::open("/dev/parport0", calls);
  auto& port = std::get<std::unique_ptr<PpdevPort>>(opened);
  port->write(kPenXUp);
  port->write(kStrobePenXUp);
  calls.calls.clear();
  // Nothing here registers an action, so opening the port must have done it. The last byte written
  // was 0f; with the pen bit 04 cleared it is 0b, and the direction and strobe bits stay as they
  // were.
  system::run_crash_actions();
  EXPECT_EQ(calls.calls,
            (std::vector<std::string>{"ioctl PPWDATA 0b", "ioctl PPRELEASE", "close"}));
  calls.calls.clear();
  // The destructor runs after the crash action has already released and closed the descriptor. A
  // second close could hit a descriptor that has been reused by then.
  port.reset();
  EXPECT_TRUE(calls.calls.empty()) << "released once only";
  // The port object is gone now, so an action that still reached for it would use freed memory.
  system::run_crash_actions();
  EXPECT_TRUE(calls.calls.empty()) << "no pen lift once the port is closed";
}

}  // namespace
}  // namespace xy
