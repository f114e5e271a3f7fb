/*
 * Takes one run of the program from its command line to its exit status. The options choose the
 * key source, then the files to be written are opened or tried, and the port, the screen model and
 * the Program are built on top of them. A batch run draws one file and prints the difference
 * between two snapshots of the counters, while any other run goes through the menu until it ends
 * or its keys run out. An emergency stop leaves either path as an exception. Both then meet in one
 * closing sequence: terminal back first, then held-back errors, trace and SVG, and last the signal
 * or the status.
 */
#include "console/application.h"

#include <cmath>
#include <cstdint>
#include <fstream>
#include <memory>
#include <string>
#include <utility>
#include <variant>

#include "console/live_keys.h"
#include "console/program.h"
#include "console/script_keys.h"
#include "platform/command_line.h"
#include "platform/jog_clock.h"
#include "platform/key_script.h"
#include "platform/plotter_port.h"
#include "platform/signals.h"
#include "platform/svg.h"
#include "platform/terminal_session.h"
#include "platform/trace.h"
#include "platform/way_out.h"

namespace xy::console {
namespace {

constexpr int kExitFailure = 1;
constexpr int kExitUsage = 2;
constexpr int kExitScriptUsedUp = 3;

// A snapshot of running totals. The counters are not reset for a run, so a single snapshot says
// little and the summary works on the difference of two.
struct Figures {
  std::uint64_t commands = 0, unknown = 0, pulses_x = 0, pulses_y = 0, pen_commands = 0,
                wait_periods = 0;
  std::map<std::string, std::uint64_t> unknown_by_mnemonic;
  platform::LostSteps lost;
};

// Copies the values, the map included, so that a snapshot stays as it was while the program goes
// on counting.
Figures figures_of(const Program& program, const platform::Mechanism& mechanism) {
  Figures f;
  f.lost = mechanism.lost();
  f.commands = program.interpreter.counters.commands;
  f.unknown = program.interpreter.counters.unknown;
  f.unknown_by_mnemonic = program.interpreter.counters.unknown_by_mnemonic;
  f.pulses_x = program.driver.counters.pulses_x;
  f.pulses_y = program.driver.counters.pulses_y;
  f.pen_commands = program.driver.counters.pen_commands;
  f.wait_periods = program.driver.counters.wait_periods;
  return f;
}

std::string clock_text(std::uint64_t periods) {
  // Adding 0.5 before the cast rounds to the nearest second: waits worth 3725.6 s become 3726 and
  // print as 1:02:06.
  const auto seconds = static_cast<std::uint64_t>(static_cast<double>(periods) / platform::kTimerHz + 0.5);
  char text[32];
  std::snprintf(text, sizeof text, "%llu:%02llu:%02llu",
                static_cast<unsigned long long>(seconds / 3600),
                static_cast<unsigned long long>(seconds / 60 % 60),
                static_cast<unsigned long long>(seconds % 60));
  return text;
}

// Steps the end stops held during the run, and at which stops: "0", or
// "61335 (X max 61335)".
std::string lost_steps_text(const platform::LostSteps& before, const platform::LostSteps& after) {
  // The counts are unsigned, so `before` must be the earlier snapshot; swapped, a difference would
  // wrap to a huge number.
  const std::pair<const char*, std::uint64_t> stops[] = {
      {"X min", after.x_min - before.x_min},
      {"X max", after.x_max - before.x_max},
      {"Y min", after.y_min - before.y_min},
      {"Y max", after.y_max - before.y_max},
  };
  std::uint64_t total = 0;
  std::string where;
  // Stops that held nothing are left out. With 50 more steps at X max and 20 more at Y min the
  // text is "70 (X max 50, Y min 20)".
  for (const auto& [stop, count] : stops) {
    if (count == 0) continue;
    total += count;
    if (!where.empty()) where += ", ";
    where += std::string(stop) + " " + std::to_string(count);
  }
  return where.empty() ? "0" : std::to_string(total) + " (" + where + ")";
}

// The summary of one drawing run: the figures after it less those before.
void print_summary(std::FILE* out, const Figures& before, const Figures& after) {
  std::fprintf(out, "commands: %llu\n", static_cast<unsigned long long>(after.commands - before.commands));
  std::string unknown = std::to_string(after.unknown - before.unknown);
  std::string list;
  for (const auto& [mnemonic, count] : after.unknown_by_mnemonic) {
    // A mnemonic first met during the run is missing from the earlier map and counts from 0. One
    // that stood at 3 before and 5 after is listed with 2, and one that did not change is skipped.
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
  std::fprintf(out, "plotting time: %s\n", clock_text(after.wait_periods - before.wait_periods).c_str());
  std::fprintf(out, "lost steps: %s\n", lost_steps_text(before.lost, after.lost).c_str());
}

// Returns an empty string on success, otherwise the message for the user.
std::string write_screen(const std::string& path, const platform::ScreenModel& model) {
  std::ofstream file(path, std::ios::binary | std::ios::trunc);
  if (!file) return "cannot create the screen file " + path;
  file << model.text();
  // Closing flushes what is still buffered, so a full disk may show only here; the stream is
  // tested again afterwards for that reason.
  file.close();
  if (!file) return "writing the screen file " + path + " failed";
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

  std::unique_ptr<platform::Keys> keys;
  // Plain pointers into the object that `keys` owns, taken before the move. `live_keys` stays null
  // with a key script or in batch, and that later decides whether a terminal is opened.
  ScriptKeys* script_keys = nullptr;
  LiveKeys* live_keys = nullptr;
  if (options.keys) {
    auto script = platform::parse_key_script(*options.keys);
    if (auto* error = std::get_if<platform::ScriptError>(&script)) {
      std::fprintf(err, "xy4140: %s\n", error->message.c_str());
      return kExitUsage;
    }
    // A key script is looked at first, so it supplies the keys even when batch is set too.
    auto owned = std::make_unique<ScriptKeys>(std::get<std::vector<platform::ScriptKey>>(script));
    script_keys = owned.get();
    keys = std::move(owned);
  } else if (options.batch) {
    keys = std::make_unique<BatchKeys>();
  } else {
    auto owned = std::make_unique<LiveKeys>();
    live_keys = owned.get();
    keys = std::move(owned);
  }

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
  if (options.plotter != "sim") {
    std::fprintf(err, "xy4140: --plotter %s: real parallel ports are not supported in this build\n",
                 options.plotter.c_str());
    return kExitFailure;
  }

  auto trace = std::make_unique<platform::TraceWriter>();
  if (options.trace) {
    if (auto message = trace->open(*options.trace); !message.empty()) {
      std::fprintf(err, "xy4140: %s\n", message.c_str());
      return kExitFailure;
    }
  }
  platform::SvgDrawing drawing;
  // The SVG and the screen file are created now, so that a path that cannot
  // be written is an error before any pulse; they are written at the end.
  for (const auto& [path, what] : {std::pair{options.svg, "the drawing"},
                                   std::pair{options.screen, "the screen file"}}) {
    if (!path) continue;
    // Opening with trunc empties a file that already exists, so its old content is gone even if
    // the run fails later on.
    std::ofstream probe(*path, std::ios::binary | std::ios::trunc);
    if (!probe) {
      std::fprintf(err, "xy4140: cannot create %s %s\n", what, path->c_str());
      return kExitFailure;
    }
  }

  platform::PlotterPort port(nullptr, options.pace_real ? platform::Pace::kReal : platform::Pace::kNone,
                             options.trace ? trace.get() : nullptr);
  // Attached before the Program exists, so the drawing misses no pulse of the start-up.
  if (options.svg) port.mechanism().set_listener(&drawing);
  // The simulated plotter keeps its carriage within its travel; one step is
  // 0.1 mm. A real plotter's own stops do that on the machine.
  if (options.plotter == "sim")
    port.mechanism().set_travel(std::llround(options.travel_width * 10.0),
                                std::llround(options.travel_height * 10.0));
  platform::ScreenModel screen_model;
  Program program(port, screen_model, *keys);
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
    // The callback uses `live_keys`, which outlives the session: `keys` is declared earlier and so
    // destroyed later.
    terminal = platform::TerminalSession::open(screen_model, *live_keys,
                                               [live_keys] { live_keys->wake(); }, message);
    if (!terminal) {
      std::fprintf(err, "xy4140: %s\n", message.c_str());
      return kExitFailure;
    }
  }

  int status = 0;
  int stop_signal = 0;
  // Kept until the terminal is back, since a message printed now would land in the full screen.
  std::string screen_error;
  const char* first_argument = options.file ? options.file->c_str() : nullptr;
  try {
    if (options.batch) {
      program.start_up(first_argument);
      // Taken after the start-up, so whatever that moved or counted stays out of the summary.
      const Figures before = figures_of(program, port.mechanism());
      program.interpreter.run_drawing();
      print_summary(out, before, figures_of(program, port.mechanism()));
      // Written before shut_down, so that the file holds the screen as the drawing left it.
      if (options.screen) screen_error = write_screen(*options.screen, screen_model);
      program.shut_down();
    } else {
      // Caught in here and not by the outer try, so that running out of keys still leads through
      // the screen file, shut_down and the closing of the terminal.
      try {
        program.start_up(first_argument);
        program.menu_loop();
      } catch (const platform::KeysExhausted&) {
        // A script that ends at the menu is a complete session and gives 0; one that ends anywhere
        // else, such as inside a prompt, gives 3.
        status = program.console.at_menu ? 0 : kExitScriptUsedUp;
      }
      if (options.screen) screen_error = write_screen(*options.screen, screen_model);
      program.shut_down();
    }
    if (terminal) terminal->close();  // the last frame painted, then the terminal put back
  } catch (const platform::EmergencyStop& stop) {
    stop_signal = stop.signal;
    // ---- The pen lift of the emergency stop goes here, before anything else. ----
    if (terminal) terminal->restore();
  }
  // Done here and not left to the return, because the messages below need the ordinary terminal.
  terminal.reset();
  // A stop that came when nothing was left to notice it still ends the run
  // as that signal.
  if (stop_signal == 0) stop_signal = platform::g_stop_signal.load();
  (void)script_keys;

  // A failure does not end the sequence: each remaining file is still finished and each error gets
  // its own message.
  int failure = 0;
  if (!screen_error.empty()) {
    std::fprintf(err, "xy4140: %s\n", screen_error.c_str());
    failure = kExitFailure;
  }
  if (auto message = trace->close(); !message.empty()) {
    std::fprintf(err, "xy4140: %s\n", message.c_str());
    failure = kExitFailure;
  }
  // Reached after an emergency stop as well, so the part drawn up to then is kept.
  if (options.svg) {
    if (auto message = drawing.write(*options.svg); !message.empty()) {
      std::fprintf(err, "xy4140: %s\n", message.c_str());
      failure = kExitFailure;
    }
  }
  // Comes after the files are finished, as nothing below it would run once the signal ends the
  // process.
  if (stop_signal != 0) platform::die_of_signal(stop_signal);
  // A failed file outranks the script's status: 3 together with an unwritable SVG returns 1.
  return failure ? failure : status;
}

}  // namespace xy::console
