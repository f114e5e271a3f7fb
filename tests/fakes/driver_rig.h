#pragma once
// The driver rig: the driver over a recording port, at the speeds and in
// the text mode given, standing at a step position.

#include <cstdint>
#include <string>

#include "driver/driver.h"
#include "fakes/recording_port.h"

namespace xy::testing {

struct DriverSpeeds {
  std::uint16_t step_delay = 0;  // timer periods
  std::uint16_t pen_delay = 0;
};

struct DriverRig {
  explicit DriverRig(DriverSpeeds speeds = {}, std::uint16_t text_mode = 0,
                     std::uint16_t x = 0, std::uint16_t y = 0) {
    driver.set_speeds(speeds.step_delay, speeds.pen_delay);
    driver.set_text_mode(text_mode);
    driver.drv_set_position(x, y);
  }
  // Each byte of `text` through the stroke font.
  void draw_text(const std::string& text) {
    for (const char ch : text) driver.drv_draw_char(static_cast<unsigned char>(ch));
  }

  RecordingPort port;
  driver::Driver driver{port};
};

}  // namespace xy::testing
