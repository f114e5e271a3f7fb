// The hpgl dialect's drawing run over arbitrary file bytes, on the
// simulated mechanism at pace none, its travel the dialect's hard-clip
// limits. Whatever the bytes, the run ends, no step is lost at an end stop
// (the pen never leaves the travel), the driver stands where its pulses
// took the carriage, and the speed is one VS may set.

#include <cstddef>
#include <cstdint>
#include <string>

#include "pc/answering_keys.h"
#include "console/program.h"
#include "console/script_keys.h"
#include "fuzz_port.h"
#include "pc/screen_model.h"

using namespace xy;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::FuzzPort port;
  pc::ScreenModel screen_model;
  pc::AnsweringKeys keys;
  console::Program program(port, screen_model, keys);
  program.start_up(nullptr);
  program.choose_dialect(input::DialectName::kHpgl);
  const auto& travel = port.mechanism().travel();
  program.hpgl_dialect.travel = {travel.width, travel.height};
  const std::int64_t offset_x = port.mechanism().meant_position().x;
  const std::int64_t offset_y = port.mechanism().meant_position().y;
  const std::uint64_t lost_before = port.mechanism().lost_x() + port.mechanism().lost_y();
  program.plot_file.open_bytes(std::string(reinterpret_cast<const char*>(data), size));
  try {
    program.run_drawing();
    const auto& mechanism = port.mechanism();
    if (mechanism.lost_x() + mechanism.lost_y() != lost_before)
      fuzz::invariant_failed("steps lost: the pen left the travel");
    if (!fuzz::same_position_mod_65536(mechanism.meant_position().x, offset_x, program.driver.state().drv_x) ||
        !fuzz::same_position_mod_65536(mechanism.meant_position().y, offset_y, program.driver.state().drv_y))
      fuzz::invariant_failed("driver position and carriage differ");
    const auto& settings = program.driver.settings();
    if (settings.step_delay != 4000 && (settings.step_delay < 5000 || settings.step_delay > 11149))
      fuzz::invariant_failed("a step wait that neither start-up nor VS sets");
  } catch (const fuzz::BudgetExhausted&) {
  }
  program.shut_down();
  return 0;
}
