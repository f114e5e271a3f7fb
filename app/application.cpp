#include "app/application.h"

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <exception>
#include <memory>
#include <optional>
#include <string>
#include <variant>

#include "app/exit_status.h"
#include "app/key_choice.h"
#include "app/outputs.h"
#include "app/plan_choice.h"
#include "app/runs.h"
#include "app/summary.h"
#include "console/operator_keys.h"
#include "console/program.h"
#include "input/command_line.h"
#include "plotter/plotter_port.h"
#include "plotter/ppdev_port.h"
#include "system/cores.h"
#include "system/input_file.h"
#include "system/jog_clock.h"
#include "system/real_time.h"
#include "system/signals.h"
#include "system/suspender.h"
#include "system/way_out.h"
#include "terminal/terminal_session.h"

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
// alike. A port that has failed sends nothing: there is nothing left to
// lift the pen with.
void lift_pen(driver::Port& port) {
  port.write_data(static_cast<std::uint8_t>(port.read_data() & ~driver::kPenBit));
}

void report(std::FILE* err, const std::string& message) {
  std::fprintf(err, "xy4140: %s\n", message.c_str());
}

// In --batch no operator could answer the start-up's prompt for another
// name: FILE is checked under the name file selection will open.
std::string check_batch_drawing(const input::Options& options) {
  if (!options.batch) return {};
  if (system::is_folder(*options.file)) return *options.file + " is a folder, not a drawing";
  const std::string name = console::with_default_extension(*options.file);
  if (system::is_readable_regular_file(name)) return {};
  return "cannot open the drawing " + name + " (it must be a readable regular file)";
}

// Runs the chosen mode; an abnormal way out lifts the pen and becomes a
// stop signal or a failure message.
struct Ending {
  int status = kExitSuccess;
  std::optional<int> stop_signal;
  std::string failure;
};

Ending run_mode(Run& run, bool full_screen, terminal::TerminalSession* terminal) {
  Ending ending;
  try {
    ending.status = run.options.batch ? run_batch(run) : run_session(run, full_screen);
    if (terminal) terminal->close();  // the last frame painted, then the terminal put back
  } catch (const system::EmergencyStop& stop) {
    lift_pen(run.port);
    ending.stop_signal = stop.signal;
  } catch (const plotter::DeviceError& error) {
    lift_pen(run.port);
    ending.failure = error.message;
  } catch (const console::NoOperator& error) {
    lift_pen(run.port);
    ending.failure = error.message;
  } catch (const hpgl::RunFailure& failure) {
    lift_pen(run.port);
    ending.failure = failure.message;
  } catch (const std::exception& error) {
    lift_pen(run.port);
    ending.failure = std::string("stopped by an internal error: ") + error.what();
  }
  run.program.drawing_run.observer = nullptr;
  return ending;
}

// The answer to --help or --version, when one was asked for: its exit status.
std::optional<int> answer_help_or_version(const input::Options& options, std::FILE* out) {
  if (options.help) {
    std::fputs(input::usage_text().c_str(), out);
    return kExitSuccess;
  }
  if (options.version) {
    std::fprintf(out, "xy4140 %s\n", XY4140_VERSION);
    return kExitSuccess;
  }
  return std::nullopt;
}

// The keys, the drawing and the outputs checked before the screen is
// touched or a pulse is sent, in that order: the exit status of the first
// refusal (reported on `err`), or none when all may go ahead.
std::optional<int> refuse_before_start(const input::Options& options,
                                       pc::ScreenModel& screen_model, KeyChoice& keys,
                                       Outputs& outputs, std::FILE* err) {
  if (auto message = choose_keys(options, screen_model, err, keys); !message.empty()) {
    report(err, message);
    return kExitUsage;
  }
  if (auto message = check_batch_drawing(options); !message.empty()) {
    report(err, message);
    return kExitFailure;
  }
  if (auto message = outputs.find_clash(); !message.empty()) {
    report(err, message);
    return kExitUsage;
  }
  if (auto message = outputs.check_writable(); !message.empty()) {
    report(err, message);
    return kExitFailure;
  }
  return std::nullopt;
}

// Where --start-at asks the xy4140 dialect to begin following, if it does.
std::optional<hpgl::StartAt> start_at_of(const input::Options& options) {
  if (!options.start_at) return std::nullopt;
  return hpgl::StartAt{
      options.start_at->by_byte ? hpgl::StartAt::By::kByte : hpgl::StartAt::By::kCommand,
      options.start_at->value};
}

// The dialect, the travel it clips to and the start part way; the hpgl
// dialect's start is the plan stage's (plan_choice.h).
void choose_dialect(console::Program& program, const input::Options& options, const plotter::Travel& travel) {
  program.choose_dialect(options.dialect, plan_settings_of(options));
  program.set_travel({travel.width, travel.height});
  if (options.dialect == input::DialectName::kXy4140) program.drawing_run.start_at = start_at_of(options);
}

// The full screen's terminal over the live keys into `terminal` (left null
// without them). An error message, or empty.
std::string open_terminal(pc::ScreenModel& screen_model, KeyChoice& keys,
                          std::unique_ptr<terminal::TerminalSession>& terminal) {
  console::LiveKeys* live = keys.live;
  if (!live) return {};
  std::string message;
  terminal = terminal::TerminalSession::open(screen_model, *live, [live] { live->wake(); }, message);
  return message;
}

// Where a suspend stops the process, for the drawing run's checkpoint and
// for a key read of the full screen, for as long as the run lasts: once it
// has ended, a suspend asked for waits for no one.
class Suspending {
 public:
  Suspending(console::Program& program, KeyChoice& keys, system::Suspender& suspender)
      : program_(program), keys_(keys) {
    program_.checkpoint.suspender = &suspender;
    if (keys_.live) keys_.live->set_suspender(&suspender);
  }
  ~Suspending() {
    program_.checkpoint.suspender = nullptr;
    if (keys_.live) keys_.live->set_suspender(nullptr);
  }
  Suspending(const Suspending&) = delete;
  Suspending& operator=(const Suspending&) = delete;

 private:
  console::Program& program_;
  KeyChoice& keys_;
};

// The real plotter's port opened and claimed into `device` (left null for
// the simulated plotter). An error message, or empty.
std::string open_device(const input::Options& options,
                        std::unique_ptr<plotter::PpdevPort>& device) {
  if (options.plotter == "sim") return {};
  auto opened = plotter::PpdevPort::open(options.plotter, plotter::system_ppdev_calls());
  if (auto* message = std::get_if<std::string>(&opened)) return *message;
  device = std::move(std::get<std::unique_ptr<plotter::PpdevPort>>(opened));
  return {};
}

// After the run, on every way out: the outputs closed and the port released,
// the terminal put back before any message and before a stop signal is
// raised again (which does not return); then the failures reported and the
// exit status given.
int finish(Run& run, Ending ending, std::unique_ptr<plotter::PpdevPort>& device,
           std::unique_ptr<terminal::TerminalSession>& terminal, bool full_screen) {
  // A run that a stop ended is told after which command now that the pen
  // is up; a batch run's summary ends with it.
  if (ending.stop_signal || !ending.failure.empty()) {
    run.program.drawing_run.settle_stop();
    if (run.options.batch) print_stop_line(run.out, run.program);
  }
  run.outputs.close(run.port, run.program.screen.model());
  device.reset();
  if (terminal) terminal->restore();
  terminal.reset();
  // Where drawings stopped early, for the next --start-at.
  for (const std::string& message : run.program.report.messages) report(run.err, message);
  // A stop that came when nothing was left to notice it still ends the run
  // as that signal.
  if (!ending.stop_signal && system::g_stop_signal.load() != 0)
    ending.stop_signal = system::g_stop_signal.load();
  if (ending.stop_signal) system::die_of_signal(*ending.stop_signal);

  int failure = kExitSuccess;
  Outputs& outputs = run.outputs;
  for (const std::string* message :
       {&ending.failure, &outputs.screen_error, &outputs.trace_error, &outputs.drawing_error}) {
    if (message->empty()) continue;
    report(run.err, *message);
    failure = kExitFailure;
  }
  if (full_screen && ending.failure.empty()) {
    print_report(run.out, run.program, run.port.mechanism());
    print_dialect_hint(run.err, run.program, Figures{}, figures_of(run.program, run.port.mechanism()));
  }
  // A batch run's summary names them; a session has none.
  if (!run.options.batch)
    if (const std::string names = old_pages_text(outputs.old_pages()); !names.empty())
      report(run.err, "warning: old page files beside the drawing's: " + names);
  // The summary or the report that did not reach standard output (a full
  // disk, a closed descriptor, a reader gone) fails the run.
  const bool flushed = std::fflush(run.out) == 0;
  const int flush_error = errno;
  if (!flushed || std::ferror(run.out)) {
    report(run.err, std::string("writing to standard output failed") +
                        (flushed ? "" : std::string(": ") + std::strerror(flush_error)));
    failure = kExitFailure;
  }
  return failure != kExitSuccess ? failure : ending.status;
}

}  // namespace

int run_application(int argc, const char* const* argv, std::FILE* out, std::FILE* err) {
  auto parsed = input::parse_command_line(argc, argv);
  if (auto* error = std::get_if<input::CommandLineError>(&parsed)) {
    report(err, error->message);
    return kExitUsage;
  }
  const input::Options options = std::get<input::Options>(parsed);
  if (const auto answered = answer_help_or_version(options, out)) return *answered;

  // Everything that can be refused is checked before the screen is touched
  // or a pulse is sent: the keys, the drawing, the plotter, the outputs.
  pc::ScreenModel screen_model;
  KeyChoice keys;
  Outputs outputs(options);
  if (const auto refused = refuse_before_start(options, screen_model, keys, outputs, err))
    return *refused;
  const bool full_screen = !options.batch && !options.keys;
  // From here a stop signal is acted on: what is opened is put back.
  system::install_stop_handlers();
  std::unique_ptr<plotter::PpdevPort> device;
  if (auto message = open_device(options, device); !message.empty()) {
    report(err, message);
    return kExitFailure;
  }
  if (auto message = outputs.open_trace(); !message.empty()) {
    report(err, message);
    return kExitFailure;
  }

  // The simulated carriage stands at the lower left end stops at power-on.
  const plotter::Travel travel{steps_of(options.travel_width), steps_of(options.travel_height)};
  plotter::PlotterPort port(device.get(), options.pace_real ? plotter::Pace::kReal : plotter::Pace::kNone,
                             outputs.trace(), plotter::Mechanism(travel, plotter::StepPoint{0, 0}));
  // Unpaced on the simulated plotter, the mechanism and the drawing keep
  // up on threads of their own while the driver reads on, where there is
  // a core for each. Without a drawing the mechanism's work is too little
  // to be worth the handing on.
  if (options.svg && system::usable_cores() >= 3) port.follow_in_background();
  outputs.start_drawing(port);

  console::Program program(port, screen_model, *keys.keys);
  program.after_action = [&outputs, &program] {
    outputs.set_legend_notes(legend_notes_of(program));
    outputs.write_drawing();
  };
  choose_dialect(program, options, travel);
  program.motion.page_started = [&outputs, &port](int page) { outputs.start_page(page, port); };
  // A held key in manual control steps at --jog-rate on the wall clock,
  // whatever --pace says: the motors follow no faster. A key script plays
  // its holds unpaced.
  system::MonotonicJogClock jog_clock;
  system::JogPacer jog_pacer(jog_clock, options.jog_rate);
  if (!options.keys) program.set_jog_pacer(&jog_pacer);

  // The full screen's terminal, put back on every way out (its destructor
  // included), and with it on a suspend.
  std::unique_ptr<terminal::TerminalSession> terminal;
  system::ProcessSuspender process_suspender;
  if (auto message = open_terminal(screen_model, keys, terminal); !message.empty()) {
    report(err, message);
    return kExitFailure;
  }

  // At the real pace the timer waits sleep; a thread of the real-time
  // policy is woken on time on a busy machine. Every other thread (the
  // terminal's painter and input) exists by now and keeps the ordinary one.
  if (options.pace_real) system::enter_real_time();

  Run run{options, program, port, outputs, out, err};
  Ending ending;
  {
    const Suspending suspending(program, keys, terminal ? static_cast<system::Suspender&>(*terminal)
                                                        : process_suspender);
    ending = run_mode(run, full_screen, terminal.get());
  }
  system::leaving_now();
  return finish(run, std::move(ending), device, terminal, full_screen);
}

}  // namespace xy::app
