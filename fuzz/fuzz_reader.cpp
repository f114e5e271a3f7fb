// The command reader and the parameter parser over arbitrary file bytes:
// every text the reader cuts is parsed and shown as a report on row 21, as
// dispatch would, but nothing is executed.

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string>

#include "driver/driver.h"
#include "fuzz_port.h"
#include "hpgl/checkpoint.h"
#include "hpgl/command_report.h"
#include "hpgl/plotter_motion.h"
#include "hpgl/xy4140/interpreter.h"
#include "pc/answering_keys.h"
#include "screen/screen.h"
#include "system/input_file.h"
#include "pc/screen_model.h"

using namespace xy;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::FuzzPort port;
  driver::Driver driver(port);
  pc::ScreenModel screen_model;
  screen::Screen screen(screen_model);
  pc::AnsweringKeys keys;
  system::InputFile file;
  file.open_bytes(std::string(reinterpret_cast<const char*>(data), size));
  hpgl::Checkpoint checkpoint(driver, screen, keys);
  hpgl::PlotterMotion motion(driver, screen, keys, checkpoint);
  hpgl::CommandReport report(screen);
  hpgl::xy4140::Interpreter interpreter(motion, report, file);
  auto& state = interpreter.state;

  for (std::size_t texts = 0;; ++texts) {
    if (texts > size) fuzz::invariant_failed("more texts than bytes");
    state.cmd_buf[0] = '\0';
    state.cmd_length = 0;
    state.cmd_too_long = false;
    if (interpreter.read_command() != 0) break;

    if (state.cmd_length > hpgl::xy4140::kCommandCapacity) fuzz::invariant_failed("text past its buffer");
    if (state.cmd_buf[state.cmd_length] != '\0') fuzz::invariant_failed("text without its NUL");
    if (state.cmd_length == 0) fuzz::invariant_failed("a whole text that is empty");
    if (!state.cmd_too_long) {
      const char last = state.cmd_buf[state.cmd_length - 1];
      if (last != ';' && last != ':' && last != state.label_term)
        fuzz::invariant_failed("a whole text that does not end with its terminator");
    }

    const int count = interpreter.parse_params();
    if (count < 0 || static_cast<std::size_t>(count) > state.cmd_length)
      fuzz::invariant_failed("more numbers than characters");
    // Only digits make a number: no NaN can come out of a text, whatever
    // it holds ("nan", hexadecimal, a bare sign).
    for (int i = 0; i < count; ++i)
      if (std::isnan(state.params[static_cast<std::size_t>(i)]))
        fuzz::invariant_failed("a NaN parsed from the text");

    interpreter.report_unknown(state.cmd_buf.data());
  }
  return 0;
}
