#include "app/application.h"

#include <cstdint>
#include <exception>
#include <memory>
#include <optional>
#include <string>
#include <variant>

#include "app/exit_status.h"
#include "app/key_choice.h"
#include "app/outputs.h"
#include "app/runs.h"
#include "app/summary.h"
#include "console/operator_keys.h"
#include "console/program.h"
#include "platform/input/command_line.h"
#include "platform/plotter/plotter_port.h"
#include "platform/plotter/ppdev_port.h"
#include "platform/system/input_file.h"
#include "platform/system/jog_clock.h"
#include "platform/system/signals.h"
#include "platform/system/way_out.h"
#include "platform/terminal/terminal_session.h"

namespace xy::app {
namespace {

// Millimetres of the command line as whole steps (0.1 mm), within what a
// position can hold.
std::int32_t steps_of(double millimetres) {
  const double steps = millimetres * 10.0 + 0.5;
  return steps >= 1e9 ? 1000000000 : static_cast<std::int32_t>(steps);
}

// The pen lift of every abnormal way out: the last byte with the pen bit
// cleared, through the port, so that it reaches the plotter and the trace
// alike.
void lift_pen(driver::Port& port) {
  try {
    port.write_data(static_cast<std::uint8_t>(port.read_data() & ~driver::kPenBit));
  } catch (const platform::DeviceError&) {
    // The port is gone: there is nothing left to lift the pen with.
  }
}

void report(std::FILE* err, const std::string& message) {
  std::fprintf(err, "xy4140: %s\n", message.c_str());
}

// In --batch no operator could answer the start-up's prompt for another
// name: FILE is checked under the name file selection will open.
std::string check_batch_drawing(const platform::Options& options) {
  if (!options.batch) return {};
  const std::string name = console::with_default_extension(*options.file);
  if (platform::is_readable_regular_file(name)) return {};
  return "cannot open the drawing " + name + " (it must be a readable regular file)";
}

// Runs the chosen mode; an abnormal way out lifts the pen and becomes a
// stop signal or a failure message.
struct Ending {
  int status = kExitSuccess;
  std::optional<int> stop_signal;
  std::string failure;
};

Ending run_mode(Run& run, bool full_screen, platform::TerminalSession* terminal) {
  Ending ending;
  try {
    ending.status = run.options.batch ? run_batch(run) : run_session(run, full_screen);
    if (terminal) terminal->close();  // the last frame painted, then the terminal put back
  } catch (const platform::EmergencyStop& stop) {
    lift_pen(run.port);
    ending.stop_signal = stop.signal;
  } catch (const platform::DeviceError& error) {
    lift_pen(run.port);
    ending.failure = error.message;
  } catch (const console::NoOperator& error) {
    lift_pen(run.port);
    ending.failure = error.message;
  } catch (const std::exception& error) {
    lift_pen(run.port);
    ending.failure = std::string("stopped by an internal error: ") + error.what();
  }
  run.program.interpreter.run_observer = nullptr;
  return ending;
}

}  // namespace

int run_application(int argc, const char* const* argv, std::FILE* out, std::FILE* err) {
  auto parsed = platform::parse_command_line(argc, argv);
  if (auto* error = std::get_if<platform::CommandLineError>(&parsed)) {
    report(err, error->message);
    return kExitUsage;
  }
  const platform::Options options = std::get<platform::Options>(parsed);
  if (options.help) {
    std::fputs(platform::usage_text().c_str(), out);
    return kExitSuccess;
  }
  if (options.version) {
    std::fprintf(out, "xy4140 %s\n", XY4140_VERSION);
    return kExitSuccess;
  }

  // Everything that can be refused is checked before the screen is touched
  // or a pulse is sent: the keys, the drawing, the plotter, the outputs.
  platform::ScreenModel screen_model;
  KeyChoice keys;
  if (auto message = choose_keys(options, screen_model, err, keys); !message.empty()) {
    report(err, message);
    return kExitUsage;
  }
  const bool full_screen = !options.batch && !options.keys;
  if (auto message = check_batch_drawing(options); !message.empty()) {
    report(err, message);
    return kExitFailure;
  }
  std::unique_ptr<platform::PpdevPort> device;
  if (options.plotter != "sim") {
    auto opened = platform::PpdevPort::open(options.plotter, platform::system_ppdev_calls());
    if (auto* message = std::get_if<std::string>(&opened)) {
      report(err, *message);
      return kExitFailure;
    }
    device = std::move(std::get<std::unique_ptr<platform::PpdevPort>>(opened));
  }
  Outputs outputs(options);
  if (auto message = outputs.open_trace_and_screen(); !message.empty()) {
    report(err, message);
    return kExitFailure;
  }

  // The simulated carriage stands at the lower left end stops at power-on.
  const platform::Travel travel{steps_of(options.travel_width), steps_of(options.travel_height)};
  platform::PlotterPort port(device.get(), options.pace_real ? platform::Pace::kReal : platform::Pace::kNone,
                             outputs.trace(), platform::Mechanism(travel, platform::StepPoint{0, 0}));
  if (auto message = outputs.start_drawing(port); !message.empty()) {
    report(err, message);
    return kExitFailure;
  }

  console::Program program(port, screen_model, *keys.keys);
  program.after_action = [&outputs] { outputs.write_drawing(); };
  if (options.dialect == "hpgl") program.dialect = console::Dialect::kHpgl;
  program.hpgl_dialect.travel = {travel.width, travel.height};
  program.hpgl_dialect.page_started = [&outputs, &port](int page) { outputs.start_page(page, port); };
  // A held key in manual control steps at --jog-rate on the wall clock,
  // whatever --pace says: the motors follow no faster. A key script plays
  // its holds unpaced.
  platform::MonotonicJogClock jog_clock;
  platform::JogPacer jog_pacer(jog_clock, options.jog_rate);
  if (!options.keys) program.set_jog_pacer(&jog_pacer);

  platform::install_stop_handlers();
  // The full screen's terminal, put back on every way out (its destructor
  // included).
  std::unique_ptr<platform::TerminalSession> terminal;
  if (console::LiveKeys* live = keys.live) {
    std::string message;
    terminal = platform::TerminalSession::open(screen_model, *live, [live] { live->wake(); }, message);
    if (!terminal) {
      report(err, message);
      return kExitFailure;
    }
  }

  Run run{options, program, port, outputs, out, err};
  Ending ending = run_mode(run, full_screen, terminal.get());

  // The outputs are closed and the port released on every way out; the
  // terminal is put back before any message and before a stop signal is
  // raised again.
  outputs.close(port);
  device.reset();
  if (terminal) terminal->restore();
  terminal.reset();
  // A stop that came when nothing was left to notice it still ends the run
  // as that signal.
  if (!ending.stop_signal && platform::g_stop_signal.load() != 0)
    ending.stop_signal = platform::g_stop_signal.load();
  if (ending.stop_signal) platform::die_of_signal(*ending.stop_signal);

  int failure = kExitSuccess;
  for (const std::string* message :
       {&ending.failure, &outputs.screen_error, &outputs.trace_error, &outputs.drawing_error}) {
    if (message->empty()) continue;
    report(err, *message);
    failure = kExitFailure;
  }
  if (full_screen && ending.failure.empty()) {
    print_report(out, program, port.mechanism());
    print_dialect_hint(err, program, Figures{}, figures_of(program, port.mechanism()));
  }
  return failure != kExitSuccess ? failure : ending.status;
}

}  // namespace xy::app
