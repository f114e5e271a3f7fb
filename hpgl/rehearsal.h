#pragma once
// A drawing run rehearsed on a copy of the plotter, without a pulse: a
// driver with the settings and in the state of the program's, over a port
// that only remembers its last byte and the pen the last SP asked for, a
// screen of its own, keys that answer every prompt at once, the plotter
// side of pen motion over them and the dialect copied over that. Nothing
// of the program's plotter, screen or keys changes; the file is the
// program's own and is read on from where it stands.
//
// A run that starts part way follows the commands before its start on a
// rehearsal; the progress display runs a whole run on one to learn the
// waits to come.

#include <cstdint>
#include <memory>
#include <optional>

#include "driver/driver.h"
#include "driver/port.h"
#include "hpgl/checkpoint.h"
#include "hpgl/command_report.h"
#include "hpgl/dialect.h"
#include "hpgl/plotter_motion.h"
#include "pc/answering_keys.h"
#include "pc/screen_model.h"
#include "screen/screen.h"

namespace xy::hpgl {

// The port of a rehearsal: every move taken at once, only its last byte
// kept for the read-back; waits only counted by the driver.
class LastBytePort final : public driver::Port {
 public:
  explicit LastBytePort(std::uint8_t last) : last_(last) {}
  void write_data(std::uint8_t byte) override { last_ = byte; }
  std::uint8_t read_data() override { return last_; }
  void wait(std::uint16_t) override {}
  void step_pulse(std::uint8_t byte, std::uint16_t) override { last_ = byte; }
  driver::MoveEnd step_pulses(std::uint8_t byte, std::uint16_t, std::uint32_t pulses) override {
    if (pulses > 0) last_ = byte;
    return driver::MoveEnd::kWhole;
  }
  driver::MoveEnd step_line(const driver::StepLine& line, std::uint16_t) override {
    if (line.major > 0) last_ = line.last_byte();
    return driver::MoveEnd::kWhole;
  }
  void pen_inserted(std::optional<int> pen) override { asked_pen = pen; }

  // The pen the last SP asked for; unset when no SP came.
  std::optional<std::optional<int>> asked_pen;

 private:
  std::uint8_t last_;
};

struct Rehearsal {
  // A copy of `plotter` (its settings, state and the port's last byte) and
  // of `dialect` in its present state.
  Rehearsal(driver::Driver& plotter, const Dialect& dialect);
  Rehearsal(const Rehearsal&) = delete;
  Rehearsal& operator=(const Rehearsal&) = delete;

  LastBytePort port;
  driver::Driver driver;
  pc::ScreenModel model;
  screen::Screen screen{model};
  pc::AnsweringKeys keys;
  Checkpoint checkpoint{driver, screen, keys};
  PlotterMotion motion{driver, screen, keys, checkpoint};
  CommandReport report{screen};
  std::unique_ptr<Dialect> dialect;
};

}  // namespace xy::hpgl
