#include "app/application.h"

#include <unistd.h>

#include <csignal>
#include <cstdint>
#include <exception>
#include <fstream>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <variant>

#include "console/drawing_progress.h"
#include "console/live_keys.h"
#include "console/operator_keys.h"
#include "console/program.h"
#include "console/script_keys.h"
#include "platform/input/command_line.h"
#include "platform/system/jog_clock.h"
#include "platform/input/key_script.h"
#include "platform/plotter/plotter_port.h"
#include "platform/plotter/ppdev_port.h"
#include "platform/system/signals.h"
#include "platform/plotter/svg.h"
#include "platform/terminal/terminal_session.h"
#include "platform/plotter/trace.h"
#include "platform/system/way_out.h"

namespace xy::app {
using namespace xy::console;  // the composition root builds the console's program
namespace {

constexpr int kExitFailure = 1;
constexpr int kExitUsage = 2;
constexpr int kExitScriptUsedUp = 3;

struct Figures {
  std::uint64_t commands = 0, unknown = 0, pulses_x = 0, pulses_y = 0, pen_commands = 0,
                wait_periods = 0, lost_x = 0, lost_y = 0;
  std::map<std::string, std::uint64_t> unknown_by_mnemonic;
};

Figures figures_of(const Program& program, const platform::Mechanism& mechanism) {
  Figures f;
  f.commands = program.interpreter.counters.commands;
  f.unknown = program.interpreter.counters.unknown;
  f.unknown_by_mnemonic = program.interpreter.counters.unknown_by_mnemonic;
  f.pulses_x = program.driver.counters.pulses_x;
  f.pulses_y = program.driver.counters.pulses_y;
  f.pen_commands = program.driver.counters.pen_commands;
  f.wait_periods = program.driver.counters.wait_periods;
  f.lost_x = mechanism.lost_x();
  f.lost_y = mechanism.lost_y();
  return f;
}

std::string periods_text(std::uint64_t periods) {
  return clock_text(static_cast<std::uint64_t>(static_cast<double>(periods) / driver::kTimerHz + 0.5));
}

std::string millimetres_text(std::int64_t steps) {
  char text[32];
  std::snprintf(text, sizeof text, "%.1f", static_cast<double>(steps) / 10.0);
  return text;
}

// The lines of the drawing's place: its bounds, whether they fit the
// travel, and the steps lost at the end stops.
void print_drawing_lines(std::FILE* out, const platform::StepBounds& bounds,
                         const platform::Travel& travel, std::uint64_t lost_x,
                         std::uint64_t lost_y) {
  if (bounds.empty) {
    std::fputs("bounds: none\n", out);
  } else {
    std::fprintf(out, "bounds: X %s to %s mm, Y %s to %s mm\n",
                 millimetres_text(bounds.min_x).c_str(), millimetres_text(bounds.max_x).c_str(),
                 millimetres_text(bounds.min_y).c_str(), millimetres_text(bounds.max_y).c_str());
  }
  const bool fits = bounds.empty || (bounds.min_x >= 0 && bounds.min_y >= 0 &&
                                     bounds.max_x <= travel.width && bounds.max_y <= travel.height);
  std::fprintf(out, "fits travel: %s (%s x %s mm)\n", fits ? "yes" : "no",
               millimetres_text(travel.width).c_str(), millimetres_text(travel.height).c_str());
  std::fprintf(out, "steps lost: X %llu, Y %llu\n", static_cast<unsigned long long>(lost_x),
               static_cast<unsigned long long>(lost_y));
}

// The summary of one drawing run: the figures after it less those before.
void print_summary(std::FILE* out, const Figures& before, const Figures& after,
                   const platform::StepBounds& bounds, const platform::Travel& travel) {
  std::fprintf(out, "commands: %llu\n", static_cast<unsigned long long>(after.commands - before.commands));
  std::string unknown = std::to_string(after.unknown - before.unknown);
  std::string list;
  for (const auto& [mnemonic, count] : after.unknown_by_mnemonic) {
    const auto it = before.unknown_by_mnemonic.find(mnemonic);
    const std::uint64_t earlier = it == before.unknown_by_mnemonic.end() ? 0 : it->second;
    if (count == earlier) continue;
    if (!list.empty()) list += ", ";
    list += mnemonic + " " + std::to_string(count - earlier);
  }
  if (!list.empty()) unknown += " (" + list + ")";
  std::fprintf(out, "unknown: %s\n", unknown.c_str());
  std::fprintf(out, "pulses: X %llu, Y %llu\n",
               static_cast<unsigned long long>(after.pulses_x - before.pulses_x),
               static_cast<unsigned long long>(after.pulses_y - before.pulses_y));
  std::fprintf(out, "pen commands: %llu\n",
               static_cast<unsigned long long>(after.pen_commands - before.pen_commands));
  std::fprintf(out, "plotting time: %s\n", periods_text(after.wait_periods - before.wait_periods).c_str());
  print_drawing_lines(out, bounds, travel, after.lost_x - before.lost_x, after.lost_y - before.lost_y);
}

// The short report of a session on the full screen, shown once the
// terminal is restored: the whole session's plotting time, bounds and lost
// steps.
void print_report(std::FILE* out, const Program& program, const platform::Mechanism& mechanism) {
  std::fprintf(out, "plotting time: %s\n", periods_text(program.driver.counters.wait_periods).c_str());
  print_drawing_lines(out, mechanism.drawing_bounds(), mechanism.travel(), mechanism.lost_x(),
                      mechanism.lost_y());
}

std::string write_screen(const std::string& path, const platform::ScreenModel& model) {
  std::ofstream file(path, std::ios::binary | std::ios::trunc);
  if (!file) return "cannot create the screen file " + path;
  file << model.text();
  file.close();
  if (!file) return "writing the screen file " + path + " failed";
  return {};
}

// Millimetres of the command line as whole steps (0.1 mm), within what a
// position can hold.
std::int32_t steps_of(double millimetres) {
  const double steps = millimetres * 10.0 + 0.5;
  return steps >= 1e9 ? 1000000000 : static_cast<std::int32_t>(steps);
}

// The pen lift of every abnormal way out: the last byte with bit 2 cleared,
// through the port, so that it reaches the plotter and the trace alike.
void lift_pen(driver::Port& port) {
  try {
    port.write_data(static_cast<std::uint8_t>(port.read_data() & ~0x04));
  } catch (const platform::DeviceError&) {
    // The port is gone: there is nothing left to lift the pen with.
  }
}

// The keys of the run: a key script, the batch run's answers (or the
// operator's on a real plotter), or the keyboard of the full screen. An
// error message when the script is malformed.
struct KeySource {
  std::unique_ptr<platform::Keys> keys;
  LiveKeys* live = nullptr;  // the full screen's keyboard, when it is that
};

std::string make_key_source(const platform::Options& options, platform::ScreenModel& screen_model,
                            std::FILE* err, KeySource& source) {
  if (options.keys) {
    auto script = platform::parse_key_script(*options.keys);
    if (auto* error = std::get_if<platform::ScriptError>(&script)) return error->message;
    source.keys = std::make_unique<ScriptKeys>(std::get<std::vector<platform::ScriptKey>>(script));
  } else if (options.batch) {
    // The pen-change prompt: answered at once on the simulated plotter, by
    // the operator on a real one.
    if (options.plotter != "sim")
      source.keys = std::make_unique<OperatorKeys>(screen_model, err);
    else
      source.keys = std::make_unique<BatchKeys>();
  } else {
    auto live = std::make_unique<LiveKeys>();
    source.live = live.get();
    source.keys = std::move(live);
  }
  return {};
}

}  // namespace

int run_application(int argc, const char* const* argv, std::FILE* out, std::FILE* err) {
  auto parsed = platform::parse_command_line(argc, argv);
  if (auto* error = std::get_if<platform::CommandLineError>(&parsed)) {
    std::fprintf(err, "xy4140: %s\n", error->message.c_str());
    return kExitUsage;
  }
  const platform::Options options = std::get<platform::Options>(parsed);
  if (options.help) {
    std::fputs(platform::usage_text().c_str(), out);
    return 0;
  }
  if (options.version) {
    std::fprintf(out, "xy4140 %s\n", XY4140_VERSION);
    return 0;
  }
  const bool real_plotter = options.plotter != "sim";

  platform::ScreenModel screen_model;
  KeySource source;
  if (auto message = make_key_source(options, screen_model, err, source); !message.empty()) {
    std::fprintf(err, "xy4140: %s\n", message.c_str());
    return kExitUsage;
  }
  platform::Keys& keys = *source.keys;
  LiveKeys* live_keys = source.live;
  const bool full_screen = !options.batch && !options.keys;

  // Checked under the name the start-up's file selection will open: in
  // --batch no operator could answer its prompt for another name.
  if (options.batch) {
    const std::string name = with_default_extension(*options.file);
    if (!platform::is_readable_regular_file(name)) {
      std::fprintf(err, "xy4140: cannot open the drawing %s (it must be a readable regular file)\n",
                   name.c_str());
      return kExitFailure;
    }
  }
  std::unique_ptr<platform::PpdevPort> device;
  if (real_plotter) {
    auto opened = platform::PpdevPort::open(options.plotter, platform::system_ppdev_calls());
    if (auto* message = std::get_if<std::string>(&opened)) {
      std::fprintf(err, "xy4140: %s\n", message->c_str());
      return kExitFailure;
    }
    device = std::move(std::get<std::unique_ptr<platform::PpdevPort>>(opened));
  }

  auto trace = std::make_unique<platform::TraceWriter>();
  if (options.trace) {
    if (auto message = trace->open(*options.trace); !message.empty()) {
      std::fprintf(err, "xy4140: %s\n", message.c_str());
      return kExitFailure;
    }
  }

  // The screen file is created now, so that a path that cannot be written
  // is an error before any pulse; it is written at the end.
  if (options.screen) {
    std::ofstream probe(*options.screen, std::ios::binary | std::ios::trunc);
    if (!probe) {
      std::fprintf(err, "xy4140: cannot create the screen file %s\n", options.screen->c_str());
      return kExitFailure;
    }
  }

  // The simulated carriage stands at the lower left end stops at power-on.
  const platform::Travel travel{steps_of(options.travel_width), steps_of(options.travel_height)};
  platform::PlotterPort port(device.get(), options.pace_real ? platform::Pace::kReal : platform::Pace::kNone,
                             options.trace ? trace.get() : nullptr,
                             platform::Mechanism(travel, platform::StepPoint{0, 0}));
  platform::SvgDrawing drawing(port.mechanism());
  std::string drawing_error;
  const auto write_drawing = [&] {
    if (!options.svg || !drawing_error.empty()) return;
    drawing_error = drawing.write(*options.svg);
  };
  if (options.svg) {
    // The empty drawing now: a path that cannot be written is an error
    // before any pulse, and a viewer has a drawing to show from the start.
    write_drawing();
    if (!drawing_error.empty()) {
      std::fprintf(err, "xy4140: %s\n", drawing_error.c_str());
      return kExitFailure;
    }
    port.set_drawing(&drawing);
  }

  Program program(port, screen_model, keys);
  program.after_action = write_drawing;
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
  if (live_keys) {
    std::string message;
    terminal = platform::TerminalSession::open(screen_model, *live_keys,
                                               [live_keys] { live_keys->wake(); }, message);
    if (!terminal) {
      std::fprintf(err, "xy4140: %s\n", message.c_str());
      return kExitFailure;
    }
  }

  int status = 0;
  std::string screen_error;
  std::string failure_message;
  std::optional<int> stop_signal;
  const char* first_argument = options.file ? options.file->c_str() : nullptr;
  try {
    if (options.batch) {
      program.start_up(first_argument);
      const Figures before = figures_of(program, port.mechanism());
      port.mechanism().clear_bounds();
      std::unique_ptr<TerminalProgressLine> line;
      std::unique_ptr<DrawingProgress> progress;
      if (::isatty(::fileno(err))) {
        line = std::make_unique<TerminalProgressLine>(err);
        progress = std::make_unique<DrawingProgress>(
            program, *line, options.pace_real ? Planning::kDryRun : Planning::kRateSoFar);
        program.interpreter.run_observer = progress.get();
      }
      program.interpreter.run_drawing();
      program.interpreter.run_observer = nullptr;
      platform::act_on_pending_stop();
      write_drawing();
      print_summary(out, before, figures_of(program, port.mechanism()),
                    port.mechanism().drawing_bounds(), travel);
      if (options.screen) screen_error = write_screen(*options.screen, screen_model);
      program.shut_down();
    } else {
      ScreenProgressBar bar(screen_model);
      DrawingProgress progress(program, bar,
                               options.pace_real ? Planning::kDryRun : Planning::kRateSoFar);
      if (full_screen) program.interpreter.run_observer = &progress;
      try {
        program.start_up(first_argument);
        program.menu_loop();
      } catch (const platform::KeysExhausted&) {
        status = program.console.at_menu ? 0 : kExitScriptUsedUp;
      }
      program.interpreter.run_observer = nullptr;
      platform::act_on_pending_stop();
      if (options.screen) screen_error = write_screen(*options.screen, screen_model);
      program.shut_down();
    }
    if (terminal) terminal->close();  // the last frame painted, then the terminal put back
  } catch (const platform::EmergencyStop& stop) {
    lift_pen(port);
    stop_signal = stop.signal;
  } catch (const platform::DeviceError& error) {
    lift_pen(port);
    failure_message = error.message;
  } catch (const NoOperator& error) {
    lift_pen(port);
    failure_message = error.message;
  } catch (const std::exception& error) {
    lift_pen(port);
    failure_message = std::string("stopped by an internal error: ") + error.what();
  }
  program.interpreter.run_observer = nullptr;

  // The outputs are closed and the port released on every way out.
  std::string trace_error = trace->close();
  write_drawing();
  port.set_drawing(nullptr);
  device.reset();

  // The terminal is put back before any message and before a stop signal is
  // raised again.
  if (terminal) terminal->restore();
  terminal.reset();
  // A stop that came when nothing was left to notice it still ends the run
  // as that signal.
  if (!stop_signal && platform::g_stop_signal.load() != 0) stop_signal = platform::g_stop_signal.load();
  if (stop_signal) platform::die_of_signal(*stop_signal);

  int failure = 0;
  for (const std::string* message : {&failure_message, &screen_error, &trace_error, &drawing_error}) {
    if (message->empty()) continue;
    std::fprintf(err, "xy4140: %s\n", message->c_str());
    failure = kExitFailure;
  }
  if (full_screen && failure_message.empty()) print_report(out, program, port.mechanism());
  return failure ? failure : status;
}

}  // namespace xy::app
