// Plotter initialization: default speeds, the port address, the position
// (0, 0), the pen up, and 1900 steps of the Y axis toward smaller Y, after
// which the carriage's place counts as Y = 0.

#include "console/program.h"
#include "pc/bios_data.h"

namespace xy::console {

void Program::set_default_delays() {
  driver.set_speeds(driver::kStartUpStepDelay, driver::kStartUpPenDelay);
}

void Program::initialize_plotter() {
  set_default_delays();
  screen.set_auto_lamp(false);
  status_rows.show_wait_notice();
  driver.set_lpt_port(pc::kFirstParallelPortAddress);
  interpreter.take_pen_place({0.0f, 0.0f, 'U'});
  driver.drv_set_position(0, 0);
  interpreter.set_pen(0);
  port_.homing(true);  // the run into the Y stop: its lost steps are the homing
  for (int i = 0; i < 1900; ++i) {
    driver.drv_step(driver::kYDown);
    checkpoint.after_operation();
  }
  port_.homing(false);
  motion.plot_to(0.0f, 0.0f);
  status_rows.clear_wait_notice();
  screen.set_auto_lamp(true);
}

}  // namespace xy::console
