// The whole drawing run over arbitrary file bytes, twice (the second run
// starts from the state the first left), on the simulated mechanism at pace
// none. Whatever the bytes, the run ends and the driver's position is where
// its pulses took the carriage.

#include <cstddef>
#include <cstdint>
#include <string>

#include "console/program.h"
#include "console/script_keys.h"
#include "fuzz_port.h"
#include "platform/screen_model.h"

using namespace xy;

namespace {

void check(const console::Program& program, const fuzz::FuzzPort& port, std::int64_t offset_x,
           std::int64_t offset_y) {
  const auto& state = program.interpreter.state;
  const auto& mechanism = port.mechanism();
  if (state.cmd_length > hpgl::kCommandCapacity) fuzz::invariant_failed("text past its buffer");
  if (state.pen_state != 'U' && state.pen_state != 'D') fuzz::invariant_failed("pen_state");
  if (state.plot_mode != 'A' && state.plot_mode != 'R') fuzz::invariant_failed("plot_mode");
  if (!fuzz::same_position_mod_65536(mechanism.meant_position().x, offset_x, program.driver.state.drv_x) ||
      !fuzz::same_position_mod_65536(mechanism.meant_position().y, offset_y, program.driver.state.drv_y))
    fuzz::invariant_failed("driver position and carriage differ");
  if (program.driver.counters.pulses_x != mechanism.steps_x() ||
      program.driver.counters.pulses_y != mechanism.steps_y())
    fuzz::invariant_failed("pulse counts and carriage steps differ");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::FuzzPort port;
  platform::ScreenModel screen_model;
  console::BatchKeys keys;
  console::Program program(port, screen_model, keys);
  program.start_up(nullptr);
  // After the initialization the driver stands at (0, 0).
  const std::int64_t offset_x = port.mechanism().meant_position().x;
  const std::int64_t offset_y = port.mechanism().meant_position().y;
  program.plot_file.open_bytes(std::string(reinterpret_cast<const char*>(data), size));
  try {
    program.interpreter.run_drawing();
    check(program, port, offset_x, offset_y);
    program.interpreter.run_drawing();
    check(program, port, offset_x, offset_y);
  } catch (const fuzz::BudgetExhausted&) {
  }
  program.shut_down();
  return 0;
}
