// Requests are only recorded where they arrive and acted on at the
// checkpoint: a stop asked for inside a move ends the move after its pulse,
// the driver returns without a throw and without counting the move, and the
// checkpoint after it unwinds; a port that failed is thrown there too.

#include <gtest/gtest.h>

#include <csignal>
#include <stdexcept>

#include "driver/driver.h"
#include "fakes/typing_port.h"
#include "hpgl/checkpoint.h"
#include "pc/answering_keys.h"
#include "pc/screen_model.h"
#include "screen/screen.h"
#include "system/way_out.h"

namespace xy {
namespace {

// A port whose write fails once `fail` is set.
class FailingPort final : public testing::RecordingPort {
 public:
  void write_data(std::uint8_t byte) override {
    if (fail) return driver::Port::fail(std::make_exception_ptr(std::runtime_error("unplugged")));
    RecordingPort::write_data(byte);
  }
  bool fail = false;
};

struct Machine {
  explicit Machine(driver::Port& port) : driver(port) { driver.set_speeds(4000, 18000); }
  driver::Driver driver;
  pc::ScreenModel model;
  screen::Screen screen{model};
  pc::AnsweringKeys keys;
  hpgl::Checkpoint checkpoint{driver, screen, keys};
};

TEST(Checkpoint, AStopInsideAMoveEndsItAfterThePulseAndUnwindsAtTheCheckpoint) {
  testing::TypingPort port;
  port.on_strobe = [](int strobe) {
    if (strobe == 3) system::g_stop_signal.store(SIGTERM);
  };
  Machine machine(port);
  EXPECT_NO_THROW(machine.driver.drv_move_to(10, 0)) << "the driver returns";
  EXPECT_EQ(port.strobes, 3) << "ended after the whole pulse under way";
  EXPECT_EQ(port.last, 0x03) << "the strobe low again";
  EXPECT_EQ(machine.driver.counters.pulses_x, 0u) << "the move it cut is not counted";
  EXPECT_THROW(machine.checkpoint.after_operation(), system::EmergencyStop);
  EXPECT_THROW(machine.checkpoint.before_move(), system::EmergencyStop);
  system::g_stop_signal.store(0);
  EXPECT_NO_THROW(machine.checkpoint.after_operation());
}

TEST(Checkpoint, AFailedPortIsThrownAtTheCheckpointNotThroughTheDriver) {
  FailingPort port;
  Machine machine(port);
  machine.driver.drv_pen(4);
  port.fail = true;
  EXPECT_NO_THROW(machine.driver.drv_pen(0));
  EXPECT_NO_THROW(machine.driver.drv_move_to(5, 5));
  EXPECT_EQ(machine.driver.counters.pulses_x, 0u) << "a failed port cuts every move";
  EXPECT_THROW(machine.checkpoint.after_operation(), std::runtime_error);
  EXPECT_THROW(machine.checkpoint.at_rest(), std::runtime_error);
}

}  // namespace
}  // namespace xy
