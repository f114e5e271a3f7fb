// The plotter port: the same port accesses in the trace and on the device
// whether a pulse goes through at once or byte by byte, and at pace real no
// strobe before its wait is over.

#include <unistd.h>

#include <gtest/gtest.h>

#include <ctime>
#include <fstream>
#include <string>
#include <vector>

#include "driver/driver.h"
#include "fakes/recording_port.h"
#include "plotter/plotter_port.h"
#include "plotter/ppdev_port.h"
#include "plotter/trace.h"

namespace xy {
namespace {

// A device that notes each byte and when it came.
class RecordingDevice : public plotter::PortDevice {
 public:
  void write(std::uint8_t byte) override {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    bytes.push_back(byte);
    seconds.push_back(static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9);
  }
  std::vector<std::uint8_t> bytes;
  std::vector<double> seconds;
};

// The moves of a short plot: pen changes, a zero-length move, pulses.
void plot(driver::Driver& driver) {
  driver.set_speeds(3, 7);
  driver.drv_pen(4);
  driver.drv_move_to(3, 2);
  driver.drv_move_to(3, 2);
  driver.drv_step(driver::kYDown);
  driver.drv_pen(0);
  driver.drv_move_to(0, 0);
}

TEST(PlotterPort, TraceAndDeviceSeeEveryAccessInOrder) {
  testing::RecordingPort reference;
  driver::Driver reference_driver(reference);
  plot(reference_driver);

  char trace_path[] = "/tmp/xy4140_trace_XXXXXX";
  ::close(::mkstemp(trace_path));
  RecordingDevice device;
  {
    plotter::TraceWriter trace;
    ASSERT_EQ(trace.open(trace_path), "");
    // Pace real with waits of a few periods: the whole path a real port takes.
    plotter::PlotterPort port(&device, plotter::Pace::kReal, &trace);
    driver::Driver driver(port);
    plot(driver);
    EXPECT_EQ(port.read_data(), reference.read_data());
    EXPECT_EQ(trace.close(), "");
  }
  std::ifstream in(trace_path);
  std::vector<std::string> lines;
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  EXPECT_EQ(lines, reference.trace());
  std::vector<std::uint8_t> written;
  for (const auto& event : reference.events)
    if (event.kind == testing::PortEvent::kOut) written.push_back(static_cast<std::uint8_t>(event.value));
  EXPECT_EQ(device.bytes, written);
  ::unlink(trace_path);
}

// A lower bound only: a busy machine makes a strobe late, never early.
TEST(PlotterPort, AtPaceRealNoStrobeComesBeforeItsWaitFromTheDataByte) {
  RecordingDevice device;
  plotter::PlotterPort port(&device, plotter::Pace::kReal, nullptr);
  driver::Driver driver(port);
  driver.set_step_delay(1193);  // 1194 periods: 1.0007 ms
  for (int i = 0; i < 20; ++i) driver.drv_step(driver::kYUp);
  ASSERT_EQ(device.bytes.size(), 60u);
  for (std::size_t i = 0; i + 1 < device.bytes.size(); i += 3) {
    SCOPED_TRACE(i / 3);
    EXPECT_GE(device.seconds[i + 1] - device.seconds[i], 1194 / driver::kTimerHz);
  }
}

// A device whose write number `fail_at` (from 0) fails, as an unplugged
// cable would.
class FailingDevice : public plotter::PortDevice {
 public:
  explicit FailingDevice(int fail_at) : fail_at_(fail_at) {}
  void write(std::uint8_t) override {
    if (writes_++ == fail_at_) throw plotter::DeviceError{"write failed"};
  }

 private:
  int fail_at_;
  int writes_ = 0;
};

// The mechanism counts a step only once its strobe reached the plotter. The
// failure goes no further than the port: the driver returns, the port sends
// nothing more and keeps what failed for the run to throw.
TEST(PlotterPort, AFailedWriteCountsOnlyTheStepsWhoseStrobeWentOut) {
  struct Case {
    const char* failing;
    int fail_at;  // pulse 3 of Y up is writes 6 (data), 7 (strobe), 8 (strobe low)
    std::uint64_t steps;
  } const cases[] = {
      {"data byte", 6, 2},
      {"strobe", 7, 2},
      {"strobe low again", 8, 3},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.failing);
    FailingDevice device(c.fail_at);
    plotter::PlotterPort port(&device, plotter::Pace::kNone, nullptr);
    driver::Driver driver(port);
    driver.set_step_delay(0);
    for (int i = 0; i < 5; ++i) driver.drv_step(driver::kYUp);
    ASSERT_TRUE(port.failure());
    EXPECT_THROW(std::rethrow_exception(port.failure()), plotter::DeviceError);
    EXPECT_EQ(port.mechanism().steps_y(), c.steps);
    EXPECT_EQ(port.mechanism().position().y, static_cast<std::int32_t>(c.steps));
  }
}

}  // namespace
}  // namespace xy
