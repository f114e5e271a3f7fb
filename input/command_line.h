#pragma once
// The command line:
//   xy4140 [options] [FILE]
// FILE is the drawing opened at start-up; further arguments are ignored.
// Options take their value as the next argument or after '='.

#include <cstdint>
#include <optional>
#include <string>
#include <variant>

#include "input/plan_options.h"

namespace xy::input {

// The bounds of --travel, in mm.
inline constexpr double kMinimumTravel = 0.1;
inline constexpr double kMaximumTravel = 10000.0;

// --start-at: a command number (1-based) or, with "byte:", a byte of the
// file; in the hpgl dialect the strokes done (0 or more), after which the
// run goes on.
struct StartPoint {
  bool by_byte = false;
  std::uint64_t value = 1;
};

// The HP-GL a drawing is read as (--dialect): "xy4140", the plotter's own,
// or "hpgl", HP-GL and HP-GL/2 as today's tools write them.
enum class DialectName { kXy4140, kHpgl };

struct Options {
  std::optional<std::string> file;
  std::string plotter = "sim";
  std::optional<std::string> trace;
  std::optional<std::string> svg;
  bool svg_fit = false;  // the SVG shows the drawing's bounds, not the whole travel
  bool pace_real = true;
  bool pace_given = false;
  // Steps per second of a held key in manual control. The default is a
  // little below the plotter's default drawing speed (step_delay 4000, about
  // 298 steps a second), which its motors follow from a standing start.
  int jog_rate = 250;
  double travel_width = 420.0; // mm, kMinimumTravel to kMaximumTravel
  double travel_height = 297.0;
  DialectName dialect = DialectName::kXy4140;
  bool batch = false;
  std::optional<std::string> keys;  // the script text (after reading @PATH)
  std::optional<std::string> screen;
  std::optional<StartPoint> start_at;  // where the first drawing run starts
  PlanRequest plan;                    // the hpgl dialect's plan and placement
  bool help = false;
  bool version = false;
};

struct CommandLineError {
  std::string message;
};

// Parses and checks the arguments (argv[0] is the program's name); an error
// names what is wrong.
std::variant<Options, CommandLineError> parse_command_line(int argc, const char* const* argv);

// The text of --help.
std::string usage_text();

}  // namespace xy::input
