/*
 * Turns the program's arguments into a filled Options, or into a CommandLineError whose message
 * names the first thing found wrong. The arguments are walked once from left to right: each is a
 * file name, a flag or an option with a value, and a value is checked by itself as soon as it is
 * read. Rules that join several options wait until the walk is over, because options may come in
 * any order and a later one can change what an earlier one means. Options that belong to the
 * drawing plan are handed on to the plan's own functions, which report an error as a non-empty
 * message.
 */
#include "input/command_line.h"

#include <charconv>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string_view>

namespace xy::input {
namespace {

// The number must fill the whole text: "250x" stops from_chars at the x, and a leading space or
// plus sign is not accepted either. With "250x" the value is already written when false is
// returned, so a caller must drop it on failure.
bool parse_int(std::string_view text, int& value) {
  const auto [end, status] = std::from_chars(text.data(), text.data() + text.size(), value);
  return status == std::errc() && end == text.data() + text.size();
}

// A length of travel in mm: from one step (0.1 mm) to 10 m, far beyond the
// 65536 steps the driver can count, so that every travel is a whole number
// of steps that fits any integer.
bool parse_travel(std::string_view text, double& value) {
  // from_chars also reads "inf" and "nan", which the tests below refuse, and exponents, so "1e3"
  // is a valid 1000 mm.
  const auto [end, status] = std::from_chars(text.data(), text.data() + text.size(), value);
  return status == std::errc() && end == text.data() + text.size() && std::isfinite(value) &&
         value >= kMinimumTravel && value <= kMaximumTravel;
}

// "N" or "byte:B", each 0 or more, in decimal (which dialect takes 0, and
// which takes bytes, is checked once the dialect is known).
bool parse_start_point(std::string_view text, StartPoint& point) {
  // "byte:120" sets by_byte and leaves "120" to be read; a plain "120" is a command or stroke
  // number. A bare "byte:" leaves nothing and is refused.
  point.by_byte = text.starts_with("byte:");
  if (point.by_byte) text.remove_prefix(5);
  if (text.empty()) return false;
  // The value is unsigned, so a minus sign is no number here, and one beyond 64 bits fails with an
  // error status instead of wrapping.
  const auto [end, status] = std::from_chars(text.data(), text.data() + text.size(), point.value);
  return status == std::errc() && end == text.data() + text.size();
}

// The start part way checked against the dialect: the xy4140 dialect
// starts at command N (1 or more) or at byte B, the hpgl dialect after
// stroke N (0 or more). An error message, or empty.
std::string check_start_point(const std::string& text, const StartPoint& point, DialectName dialect) {
  // Commands count from 1, so a plain 0 names none of them, while byte 0 is the start of the file
  // and is allowed.
  if (dialect == DialectName::kXy4140) {
    if (!point.by_byte && point.value == 0)
      return "--start-at " + text + ": give a command number (1 or more) or byte:B";
    return {};
  }
  if (point.by_byte)
    return "--start-at " + text +
           " works with --dialect xy4140 only: the hpgl dialect goes on after a stroke, --start-at N";
  // Zero passes here: it means that no stroke is done yet, and the run starts with the first.
  return {};
}

// The whole content of a regular file; false when `path` is no regular
// file (a folder opens, but reads nothing) or a read fails.
bool read_regular_file(const std::string& path, std::string& content) {
  // With an error code given, a path that does not exist or cannot be examined yields false
  // instead of throwing an exception.
  std::error_code error;
  if (!std::filesystem::is_regular_file(path, error)) return false;
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  std::ostringstream text;
  text << in.rdbuf();
  if (in.bad()) return false;
  // The caller's string is touched only here, so it keeps its old value when false is returned. An
  // empty file counts as read and gives an empty text.
  content = text.str();
  return true;
}

}  // namespace

// The defaults and limits in this text are written by hand. One that changes in Options or in the
// checks below, such as the jog rate of 250 or the travel of 420,297, has to be changed here too.
std::string usage_text() {
  return "usage: xy4140 [options] [FILE]\n"
         "Drives the XY 4140 pen plotter from HP-GL drawings and text files.\n"
         "\n"
         "  FILE                 the drawing opened at start-up (\".hpg\" added to a name\n"
         "                       without a dot); further arguments are ignored\n"
         "  --plotter P          sim (the simulated plotter, default) or /dev/parportN\n"
         "  --trace PATH         write every port byte and timer wait to PATH\n"
         "  --svg PATH           write the drawing as SVG to PATH (at pace real also\n"
         "                       every few seconds while it is drawn)\n"
         "  --svg-fit            with --svg: the SVG shows the drawing with a margin, not\n"
         "                       the whole travel\n"
         "  --pace real|none     spend the timer waits (default) or only count them\n"
         "  --jog-rate N         steps per second of a held key in manual control\n"
         "                       (default 250)\n"
         "  --travel W,H         the plotter's travel in mm (default 420,297, A3); the\n"
         "                       carriage stands at the lower left end stops at power-on\n"
         "  --dialect D          the drawing's HP-GL: xy4140 (the plotter's own, default)\n"
         "                       or hpgl (HP-GL and HP-GL/2 as Inkscape, gnuplot,\n"
         "                       plotutils, pstoedit and CAD programs write them)\n"
         "  --batch              no screen: start-up, one drawing run of FILE, a summary\n"
         "  --keys SCRIPT        no screen: the keys are SCRIPT (@PATH reads it from a file)\n"
         "  --screen PATH        with --batch or --keys: write the screen to PATH at the end\n"
         "  --start-at N         the first drawing run starts at command N (byte:B: at the\n"
         "                       command under way at byte B of the file); the commands\n"
         "                       before it are followed without moving the plotter; with\n"
         "                       --dialect hpgl it goes on after stroke N of the plan\n"
         "\n"
         "The plan and the placement, with --dialect hpgl (the drawing is read whole\n"
         "first; each placement option works with or without --optimize):\n"
         "  --optimize           draw in the least time: page by page, pen by pen (each\n"
         "                       pen asked for once a page), nearest stroke next\n"
         "  --fit                scale the drawing to fill the travel less the margin on\n"
         "                       every side, centred\n"
         "  --margin MM          with --fit: the margin (default 10)\n"
         "  --scale F            scale it by F about its lower left corner\n"
         "  --rotate A           turn it by A degrees counter-clockwise (0, 90, 180, 270)\n"
         "  --offset X,Y         move it by X and Y mm, after the rest\n"
         "  --origin pen|travel  its origin where the pen stands as the run begins, or at\n"
         "                       the travel's lower left end stops (default)\n"
         "\n"
         "  -h, --help, --version\n"
         "An output PATH of - is standard output; a device or FIFO is written in place,\n"
         "a regular file replaced only by a complete new one.\n"
         "\n"
         "Key script: printable characters type themselves, << is '<', and\n"
         "<Up> <Down> <Left> <Right> <PgUp> <PgDn> <Esc> <Enter> <Bksp> <Tab> <Ctrl+x>\n"
         "<Alt+x> are keys; <Up*5> holds a key for 5 passes; <@N> makes the next key\n"
         "wait at the N-th key test (S<@3>Z cancels a drawing after its third command).\n"
         "\n"
         "During a drawing or text printing the space pauses at the end of the move under\n"
         "way (any key goes on, Z stops, R opens manual control); Z ends a drawing after\n"
         "the command (hpgl: the stroke) under way. A drawing stopped early tells after\n"
         "which command it stopped (go on from the next one with --start-at), or in the\n"
         "hpgl dialect which --start-at goes on.\n"
         "\n"
         "Exit status: 0 after K or Esc (or a key script used up at the menu), 1 when\n"
         "the plotter or a file fails, 2 for a bad command line (outputs that would\n"
         "write over the drawing or each other among them), 3 when a key script is used\n"
         "up outside the menu, 128+N after signal N (the pen lifted, the outputs written).\n";
}

namespace {

// An option that stands alone: its target, or null for a name that is no
// flag. The plan's flags are taken by the plan's own rule.
bool* flag_of(std::string_view name, Options& options) {
  // The pointer leads into the caller's options, which sets the flag through it. Null does not yet
  // mean an unknown name: the caller still asks is_plan_flag and then takes_value.
  if (name == "--help" || name == "-h") return &options.help;
  if (name == "--version") return &options.version;
  if (name == "--batch") return &options.batch;
  if (name == "--svg-fit") return &options.svg_fit;
  return nullptr;
}

// This list and the branches of take_value must agree. A name missing here is reported as unknown
// before take_value is reached; one listed here without a branch there would end up at
// take_plan_option.
bool takes_value(std::string_view name) {
  return name == "--plotter" || name == "--dialect" || name == "--trace" || name == "--svg" ||
         name == "--screen" || name == "--start-at" || name == "--pace" || name == "--jog-rate" ||
         name == "--travel" || name == "--keys" || (is_plan_option(name) && !is_plan_flag(name));
}

// --keys: the script itself, or @PATH for a script file.
std::optional<CommandLineError> take_keys(const std::string& text, Options& options) {
  // A leading @ always means a file, so a script that itself begins with @ can only be given
  // through one.
  if (!text.starts_with("@")) {
    options.keys = text;
    return std::nullopt;
  }
  const std::string path = text.substr(1);
  std::string script;
  if (!read_regular_file(path, script))
    return CommandLineError{"--keys " + text + ": cannot read " + path + " (it must be a readable regular file)"};
  // A script file's last line end is no key.
  while (!script.empty() && (script.back() == '\n' || script.back() == '\r')) script.pop_back();
  // Line breaks inside the script stay, but all of those at its end are gone. An empty script
  // still counts as --keys being given, since the optional then holds a value.
  options.keys = script;
  return std::nullopt;
}

// An option's value, `text`, checked and kept in `options` (--start-at's
// text as given in `start_text`, for its message once the dialect is known).
std::optional<CommandLineError> take_value(std::string_view name, const std::string& text, Options& options,
                                           std::string& start_text) {
  // An option handled here that is given twice keeps its last value. Some branches parse straight
  // into the options, so these may be half changed when an error comes back; the caller then
  // returns the error alone.
  if (name == "--plotter") {
    // Only the form of the name is checked; whether the port exists does not show here.
    if (text != "sim" && !text.starts_with("/dev/"))
      return CommandLineError{"--plotter " + text + ": give sim or a port such as /dev/parport0"};
    options.plotter = text;
  } else if (name == "--dialect") {
    if (text != "xy4140" && text != "hpgl") return CommandLineError{"--dialect " + text + ": give xy4140 or hpgl"};
    options.dialect = text == "hpgl" ? DialectName::kHpgl : DialectName::kXy4140;
  } else if (name == "--trace") {
    options.trace = text;
  } else if (name == "--svg") {
    options.svg = text;
  } else if (name == "--screen") {
    options.screen = text;
  } else if (name == "--start-at") {
    StartPoint point;
    if (!parse_start_point(text, point))
      return CommandLineError{"--start-at " + text + ": give a command number (1 or more) or byte:B"};
    // Whether this point suits the dialect is left to check_together, as in "--start-at 0
    // --dialect hpgl", where the 0 is valid only because of what follows it.
    options.start_at = point;
    start_text = text;
  } else if (name == "--pace") {
    if (text != "real" && text != "none") return CommandLineError{"--pace " + text + ": give real or none"};
    options.pace_real = text == "real";
    // Tells an explicit "--pace real" from the default, which pace_real alone cannot do.
    options.pace_given = true;
  } else if (name == "--jog-rate") {
    if (!parse_int(text, options.jog_rate) || options.jog_rate < 1 || options.jog_rate > 10000)
      return CommandLineError{"--jog-rate " + text + ": give steps per second, 1 to 10000"};
  } else if (name == "--travel") {
    // The split is at the first comma, so "420,297,5" leaves "297,5" as the height, which
    // parse_travel refuses. The test for a missing comma must come first, as both substr calls
    // rely on its position.
    const auto comma = text.find(',');
    if (comma == std::string::npos || !parse_travel(std::string_view(text).substr(0, comma), options.travel_width) ||
        !parse_travel(std::string_view(text).substr(comma + 1), options.travel_height))
      return CommandLineError{"--travel " + text + ": give width and height in mm, as 420,297 (0.1 to 10000 each)"};
  } else if (name == "--keys") {
    return take_keys(text, options);
  } else if (const std::string message = take_plan_option(name, text, options.plan); !message.empty()) {
    // Just the plan's options get this far, because takes_value has turned away other names; an
    // empty message means the value was taken.
    return CommandLineError{message};
  }
  return std::nullopt;
}

// The options that cannot go together, or need each other.
std::optional<CommandLineError> check_together(const Options& options, const std::string& start_text) {
  // The order of the checks decides which message is shown when several rules are broken, as only
  // the first is reported.
  if (options.batch && options.keys) return CommandLineError{"--batch and --keys cannot go together"};
  if (options.screen && !options.batch && !options.keys) return CommandLineError{"--screen needs --batch or --keys"};
  // The fit is the SVG's view; with no SVG it would be dropped unseen.
  if (options.svg_fit && !options.svg) return CommandLineError{"--svg-fit needs --svg PATH"};
  if (options.batch && !options.file) return CommandLineError{"--batch needs a FILE to draw"};
  if (options.start_at)
    if (const std::string message = check_start_point(start_text, *options.start_at, options.dialect);
        !message.empty())
      return CommandLineError{message};
  // Runs even when no plan option was given, and needs the final dialect and travel, so it cannot
  // move into the argument loop.
  if (const std::string message = check_plan_request(options.plan, options.dialect == DialectName::kHpgl,
                                                     options.travel_width, options.travel_height);
      !message.empty())
    return CommandLineError{message};
  // With "none" the timer waits are only counted, so a port under /dev/ would get its steps
  // without the delays between them.
  if (options.plotter != "sim" && options.pace_given && !options.pace_real)
    return CommandLineError{"--pace none cannot drive a real plotter"};
  return std::nullopt;
}

}  // namespace

std::variant<Options, CommandLineError> parse_command_line(int argc, const char* const* argv) {
  Options options;
  std::string start_text;  // --start-at's value as given
  bool options_ended = false;
  for (int i = 1; i < argc; ++i) {
    std::string_view argument = argv[i];
    // An empty argument or a lone "-" counts as a file name, and so does everything behind "--",
    // which lets a drawing's name begin with a dash. Options are still recognised after the file
    // name.
    if (options_ended || argument.size() < 2 || argument[0] != '-') {
      if (!options.file) options.file = std::string(argument);
      continue;
    }
    if (argument == "--") {
      options_ended = true;
      continue;
    }
    std::string_view name = argument;
    std::optional<std::string_view> inline_value;
    // The first '=' splits, so "--svg=a=b.svg" gives the path "a=b.svg". "--svg=" gives an empty
    // value, which is not the same as a missing one.
    if (const auto equals = argument.find('='); equals != std::string_view::npos) {
      name = argument.substr(0, equals);
      inline_value = argument.substr(equals + 1);
    }
    bool* flag = flag_of(name, options);
    if (flag || is_plan_flag(name)) {
      if (inline_value) return CommandLineError{std::string(name) + " takes no value"};
      if (flag) *flag = true;
      else take_plan_option(name, {}, options.plan);
      continue;
    }
    // Comes before the next argument is fetched, so an unknown option is reported by its own name
    // and does not swallow what follows it.
    if (!takes_value(name)) return CommandLineError{"unknown option " + std::string(name) + " (see --help)"};
    std::string text;
    // Without '=' the next argument is taken whatever it looks like. That lets "--offset -5,3"
    // work, but "--svg --batch" makes "--batch" the path.
    if (inline_value)
      text = std::string(*inline_value);
    else if (i + 1 < argc)
      text = argv[++i];
    else
      return CommandLineError{std::string(name) + " needs a value"};
    if (auto error = take_value(name, text, options, start_text)) return *error;
  }
  // A request for help or the version is answered even if the options do not go together, but an
  // error met in the loop has already been returned by now.
  if (options.help || options.version) return options;
  if (auto error = check_together(options, start_text)) return *error;
  return options;
}

}  // namespace xy::input
