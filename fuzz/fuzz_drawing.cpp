// The whole drawing run over arbitrary file bytes, twice (the second run
// starts from the state the first left), on the simulated mechanism at pace
// none. Whatever the bytes, the run ends, the driver's position is where
// its pulses took the carriage, the speed and the pen delay are ones the
// commands may set, and the character matrix one SI can give.

#include <cstddef>
#include <cstdint>
#include <string>

#include "pc/answering_keys.h"
#include "console/program.h"
#include "console/script_keys.h"
#include "fuzz_port.h"
#include "pc/screen_model.h"

using namespace xy;

namespace {

void check(const console::Program& program, const fuzz::FuzzPort& port, std::int64_t offset_x,
           std::int64_t offset_y) {
  const auto& state = program.interpreter.state;
  const auto& mechanism = port.mechanism();
  if (state.cmd_length > hpgl::xy4140::kCommandCapacity) fuzz::invariant_failed("text past its buffer");
  if (state.pen_state != 'U' && state.pen_state != 'D') fuzz::invariant_failed("pen_state");
  if (state.plot_mode != 'A' && state.plot_mode != 'R') fuzz::invariant_failed("plot_mode");
  if (!fuzz::same_position_mod_65536(mechanism.meant_position().x, offset_x, program.driver.state().drv_x) ||
      !fuzz::same_position_mod_65536(mechanism.meant_position().y, offset_y, program.driver.state().drv_y))
    fuzz::invariant_failed("driver position and carriage differ");
  if (program.driver.counters.pulses_x != mechanism.steps_x() ||
      program.driver.counters.pulses_y != mechanism.steps_y())
    fuzz::invariant_failed("pulse counts and carriage steps differ");
  // Labels put their speed back: the step wait is the start-up's 4000 or
  // one that VS gives (0 < v < 41: 5000 to 11149).
  const auto& settings = program.driver.settings();
  if (settings.step_delay != 4000 && (settings.step_delay < 5000 || settings.step_delay > 11149))
    fuzz::invariant_failed("a step wait that neither start-up nor VS sets");
  if (settings.pen_delay != 18000 || settings.text_mode != 0)
    fuzz::invariant_failed("the pen delay or text mode changed by a drawing");
  // SI sets only the diagonal, each factor held to 0 .. 255.
  const auto& font = program.driver.state();
  if (font.m12 != 0 || font.m21 != 0 || font.m11 > 255 || font.m22 > 255)
    fuzz::invariant_failed("a character matrix SI cannot set");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::FuzzPort port;
  pc::ScreenModel screen_model;
  pc::AnsweringKeys keys;
  console::Program program(port, screen_model, keys);
  program.start_up(nullptr);
  // After the initialization the driver stands at (0, 0).
  const std::int64_t offset_x = port.mechanism().meant_position().x;
  const std::int64_t offset_y = port.mechanism().meant_position().y;
  program.plot_file.open_bytes(std::string(reinterpret_cast<const char*>(data), size));
  try {
    program.run_drawing();
    check(program, port, offset_x, offset_y);
    program.run_drawing();
    check(program, port, offset_x, offset_y);
  } catch (const fuzz::BudgetExhausted&) {
  }
  program.shut_down();
  return 0;
}
