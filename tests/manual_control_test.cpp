// Manual control: jogging with held keys, the 0 limits, the pen keys, the
// keys that leave, the lamps and indicator boxes, and the pace of a hold, run
// through the menu key R over a recording port.

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "console/keyboard_hook.h"
#include "console/program.h"
#include "console/script_keys.h"
#include "fakes/fake_jog_clock.h"
#include "fakes/hook_keys.h"
#include "fakes/program_rig.h"
#include "fakes/recording_port.h"
#include "input/key_script.h"

namespace xy {
namespace {

using Pulses = std::vector<std::string>;
using Lines = std::vector<std::string>;

// Attributes (background * 16 + foreground) of the console's colours.
constexpr std::uint8_t kLitBox = 0x2D;      // light magenta on green
// The same value as kUnlitLamp, 1 * 16 + 15, but named apart so that a box and a lamp can change
// colour independently.
constexpr std::uint8_t kNormalBox = 0x1F;   // white on blue
constexpr std::uint8_t kLitLamp = 0x3F;     // white on cyan
constexpr std::uint8_t kUnlitLamp = 0x1F;   // white on blue

using testing::Cell;
// Centres of the pen boxes and the lamps' first letters.
constexpr Cell kPenUpBox{68, 15}, kPenDownBox{68, 21}, kAutoLamp{15, 12}, kRucneLamp{60, 12};

// A script that does not parse is recorded as a failure and gives an empty key list. ADD_FAILURE
// is used because the fatal assertions can only return from a void function.
std::vector<input::ScriptKey> script(std::string_view text) {
  auto parsed = input::parse_key_script(text);
  if (auto* error = std::get_if<input::ScriptError>(&parsed)) {
    ADD_FAILURE() << error->message;
    return {};
  }
  return std::get<std::vector<input::ScriptKey>>(parsed);
}

// A recording port with a jog clock of its own: it notes the clock's time
// at every strobe, and can make one timer wait take long (a stalled pass).
class ClockedPort : public testing::RecordingPort {
 public:
  void write_data(std::uint8_t byte) override {
    RecordingPort::write_data(byte);
    // A step writes its byte, waits, writes it with the strobe bit and writes it again, so this
    // condition holds once a step and the list gets one time per step.
    if (byte & driver::kStrobeBit) strobe_times.push_back(clock.time);
  }
  void wait(std::uint16_t count) override {
    RecordingPort::wait(count);
    // The count before the increment is compared, so 2 stalls the third wait and -1 matches none.
    // The wait comes before the strobe within a step, so the stall delays the strobe of that same
    // step.
    if (waits_++ == stall_at_wait) clock.advance(stall_nanoseconds);
  }

  testing::FakeJogClock clock;

  std::vector<std::int64_t> strobe_times;
  int stall_at_wait = -1;  // counted from 0 after start-up
  std::int64_t stall_nanoseconds = 0;

  // Start-up sends its own bytes and waits through this port. Clearing the wait count along with
  // the lists makes index 0 the first wait of the test, which stall_at_wait relies on.
  void forget_start_up() {
    events.clear();
    strobe_times.clear();
    waits_ = 0;
  }

 private:
  int waits_ = 0;
};

using testing::HookKeys;
using testing::Outcome;
template <class KeySource>
using Plotter = testing::StartedProgram<KeySource>;

// Parses the text before the base is built, so the program starts with its whole key script and
// play() runs until the keys are used up or the program is left.
struct ScriptPlotter : Plotter<console::ScriptKeys> {
  explicit ScriptPlotter(std::string_view text) : StartedProgram(script(text)) {}
};

Pulses repeated(const char* pulse, int count) { return Pulses(static_cast<std::size_t>(count), pulse); }
// Takes its left side by value and appends to that copy, so the expected sequences can be written
// as sums: three "X+" and three "X-" for a jog out and back.
Pulses operator+(Pulses a, const Pulses& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

// The number after * is the count of passes, and each pass tries one step. Left*10 from 3 gives
// three pulses and seven passes without one, as the limit at 0 refuses the step and does not end
// the hold.
TEST(ManualControl, HeldKeysStepOncePerPassAndStopAtZero) {
  struct Case {
    const char* name;
    const char* keys;
    Pulses pulses;
    const char* x_shown;
    const char* y_shown;
  } const cases[] = {
      {"Up released before its first step", "R<Up>", {"Y+"}, "x=     0", "y=     1"},
      {"Up held for 5 passes", "R<Up*5>", repeated("Y+", 5), "x=     0", "y=     5"},
      {"Right held for 40 passes", "R<Right*40>", repeated("X+", 40), "x=    40", "y=     0"},
      {"Left from 3 held for 10 passes", "R<Right*3><Left*10>",
       repeated("X+", 3) + repeated("X-", 3), "x=     0", "y=     0"},
      {"Down from 3 held for 10 passes", "R<Up*3><Down*10>",
       repeated("Y+", 3) + repeated("Y-", 3), "x=     0", "y=     0"},
      {"Left at 0 takes no step", "R<Left*4>", {}, "x=     0", "y=     0"},
      {"Down at 0 takes no step", "R<Down>", {}, "x=     0", "y=     0"},
      {"a key that is no manual key moves nothing", "R<Up*2>x<Right>",
       repeated("Y+", 2) + Pulses{"X+"}, "x=     1", "y=     2"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ScriptPlotter plotter(c.keys);
    // None of these scripts has a key that leaves, so the keys must run out while manual control
    // is still active.
    EXPECT_EQ(plotter.play(), Outcome::kUsedUpInManualControl);
    EXPECT_EQ(plotter.port.pulses(), c.pulses);
    EXPECT_EQ(plotter.text_at(40, 12, 8), c.x_shown);
    EXPECT_EQ(plotter.text_at(40, 13, 8), c.y_shown);
  }
}

// The step byte is 01 for Y+ and 03 for X+, and the strobe adds 08. The wait between them is 0
// because the driver's step delay is off while jogging; the pace comes from the jog pacer instead.
TEST(ManualControl, AJogStepIsOnePulseWithoutDelay) {
  ScriptPlotter plotter("R<Up><Right>");
  plotter.play();
  EXPECT_EQ(plotter.port.trace(), (Lines{"out 01", "wait 0", "out 09", "out 01",    // Y+
                                         "out 03", "wait 0", "out 0b", "out 03"}));  // X+
}

TEST(ManualControl, PageKeysSendThePenCommandEveryTime) {
  struct Case {
    const char* name;
    const char* keys;
    Lines trace;
    char pen_state;
  } const cases[] = {
      {"PgDn twice", "R<PgDn><PgDn>", {"out 04", "wait 18000", "out 04", "wait 18000"}, 'D'},
      {"PgUp with the pen already up", "R<PgUp>", {"out 00", "wait 18000"}, 'U'},
      {"PgDn held for 4 passes is one command", "R<PgDn*4>", {"out 04", "wait 18000"}, 'D'},
      {"steps after PgDn carry the pen", "R<PgDn><Up>",
       {"out 04", "wait 18000", "out 05", "wait 0", "out 0d", "out 05"}, 'D'},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ScriptPlotter plotter(c.keys);
    // Start-up may already have sent pen commands, so only the growth of the counter is compared.
    const std::uint64_t before = plotter.pen_commands();
    plotter.play();
    EXPECT_EQ(plotter.port.trace(), c.trace);
    EXPECT_EQ(plotter.program.interpreter.state.pen_state, c.pen_state);
    std::uint64_t pen_lines = 0;
    // Each pen command has exactly one wait of 18000 and jog steps wait 0, so counting these lines
    // gives the expected number of commands: two for PgDn twice, one for a PgDn held for four
    // passes.
    for (const auto& line : c.trace) pen_lines += line == "wait 18000";
    EXPECT_EQ(plotter.pen_commands() - before, pen_lines);
  }
}

// Where the script runs out shows whether the key left: at the menu if it did, in manual control
// if not. The lamps must agree, with just one of the two lit. K would leave the program at the
// menu, so its case shows that menu keys have no effect here.
TEST(ManualControl, EscAndALeaveAltAAndCtrlADoNot) {
  struct Case {
    const char* name;
    const char* keys;
    bool leaves;
  } const cases[] = {
      {"Esc", "R<Esc>", true},          {"A", "RA", true},
      {"a", "Ra", true},                {"Alt+A", "R<Alt+a>", false},
      {"Ctrl+A", "R<Ctrl+a>", false},   {"K, the menu's own key", "RK", false},
      {"an arrow", "R<Up>", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ScriptPlotter plotter(c.keys);
    EXPECT_EQ(plotter.play(), c.leaves ? Outcome::kUsedUpAtMenu : Outcome::kUsedUpInManualControl);
    EXPECT_EQ(plotter.attribute(kAutoLamp), c.leaves ? kLitLamp : kUnlitLamp);
    EXPECT_EQ(plotter.attribute(kRucneLamp), c.leaves ? kUnlitLamp : kLitLamp);
  }
}

TEST(ManualControl, PenBoxesShowThePenUntilLeaving) {
  struct Case {
    const char* name;
    bool pen_down_before;
    const char* keys;
    std::uint8_t pen_up_box, pen_down_box;
  } const cases[] = {
      {"entered with the pen up", false, "R", kLitBox, kNormalBox},
      {"entered with the pen down", true, "R", kNormalBox, kLitBox},
      {"after PgDn", false, "R<PgDn>", kNormalBox, kLitBox},
      {"after PgDn and PgUp", false, "R<PgDn><PgUp>", kLitBox, kNormalBox},
      {"the pen box stays lit through a jog", false, "R<PgDn><Left><Up*3>", kNormalBox, kLitBox},
      {"after leaving with the pen down", false, "R<PgDn><Esc>", kNormalBox, kNormalBox},
      {"after leaving with the pen up", false, "R<Esc>", kNormalBox, kNormalBox},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ScriptPlotter plotter(c.keys);
    // Lowered before R is played, so the boxes must be lit from the pen state found on entry and
    // not only from a page key pressed in manual control.
    if (c.pen_down_before) plotter.program.interpreter.set_pen(4);
    plotter.play();
    EXPECT_EQ(plotter.attribute(kPenUpBox), c.pen_up_box);
    EXPECT_EQ(plotter.attribute(kPenDownBox), c.pen_down_box);
  }
}

TEST(ManualControl, LeavingPutsStepDelayAndConsoleBack) {
  ScriptPlotter plotter("R<PgDn><Up*3><Left><Esc>");
  // A value that differs from the jog's 0 and the pen's 18000, so that it can be recognised in the
  // trace and in the settings. It must not appear in any wait of the run, yet must be back in the
  // settings afterwards.
  plotter.program.driver.set_step_delay(777);
  EXPECT_EQ(plotter.play(), Outcome::kUsedUpAtMenu);
  for (const auto& line : plotter.port.trace()) {
    SCOPED_TRACE(line);
    if (line.starts_with("wait")) {
      EXPECT_TRUE(line == "wait 0" || line == "wait 18000");
    }
  }
  EXPECT_EQ(plotter.program.driver.settings().step_delay, 777);
  EXPECT_EQ(plotter.program.interpreter.state.pen_state, 'D') << "the pen stays as last set";
  // The pen bit is still on the port, so neither leaving manual control nor the end of play()
  // lifts the pen.
  EXPECT_EQ(plotter.port.last & driver::kPenBit, driver::kPenBit);
  EXPECT_EQ(plotter.screen.foreground(), screen::kWhite);
  EXPECT_EQ(plotter.screen.background(), screen::kBlue);
  // Text goes to the whole screen again: the lamp word at its screen place.
  EXPECT_EQ(plotter.text_at(15, 12, 4), "AUTO");
  EXPECT_EQ(plotter.attribute(kAutoLamp), kLitLamp);
  EXPECT_EQ(plotter.attribute(kRucneLamp), kUnlitLamp);
}

// From a fraction below half a step, shown as 0, a step toward 0 would round
// to -1 and send the carriage to the driver's 65535.
TEST(ManualControl, NoStepBelowZeroFromAFractionalPosition) {
  struct Case {
    const char* name;
    const char* keys;
    // A pointer to member picks the axis, so one loop serves both plot_x and plot_y.
    float hpgl::xy4140::InterpreterState::*axis;
    float position;
    std::uint16_t whole_step;
    Pulses pulses;
  } const cases[] = {
      {"Left from 0.25", "R<Left*3>", &hpgl::xy4140::InterpreterState::plot_x, 0.25f, 0, {}},
      {"Down from 0.25", "R<Down*3>", &hpgl::xy4140::InterpreterState::plot_y, 0.25f, 0, {}},
      {"Left from 0.75", "R<Left*3>", &hpgl::xy4140::InterpreterState::plot_x, 0.75f, 1, {"X-"}},
      {"Down from 0.5", "R<Down*3>", &hpgl::xy4140::InterpreterState::plot_y, 0.5f, 1, {"Y-"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ScriptPlotter plotter(c.keys);
    plotter.program.interpreter.state.*c.axis = c.position;
    const bool x_axis = c.axis == &hpgl::xy4140::InterpreterState::plot_x;
    // The driver keeps its own whole position, which has to match the rounded float: 0.25 is step
    // 0, while 0.5 and 0.75 are step 1. Otherwise the first move would also send pulses to make up
    // the difference.
    plotter.program.driver.drv_set_position(x_axis ? c.whole_step : 0, x_axis ? 0 : c.whole_step);
    plotter.play();
    EXPECT_EQ(plotter.port.pulses(), c.pulses);
    // A step below 0 would leave 65535 here, since the driver's position is an unsigned 16-bit
    // number.
    EXPECT_EQ(x_axis ? plotter.program.driver.state().drv_x : plotter.program.driver.state().drv_y, 0);
  }
}

// The keyboard bytes of a cursor-block key: E0h, then the make or break code.
std::vector<std::uint8_t> extended(std::uint8_t code) { return {pc::scan::kExtended, code}; }
std::vector<std::uint8_t> join(std::initializer_list<std::vector<std::uint8_t>> groups) {
  std::vector<std::uint8_t> bytes;
  for (const auto& group : groups) bytes.insert(bytes.end(), group.begin(), group.end());
  return bytes;
}
// A break code is the make code with the kBreak bit added, so every release in these tests is
// formed by OR.
constexpr std::uint8_t kR = 0x13, kA = 0x1E, kBreak = pc::scan::kBreak;
const std::vector<std::uint8_t> kTapR = {kR, kR | kBreak};
const std::vector<std::uint8_t> kTapEsc = {pc::scan::kEscape,
                                           pc::scan::kEscape | kBreak};

// The hold loop may read last_scan between the E0h prefix of a repeat and
// its make code: the prefix alone keeps the key down.
TEST(ManualControl, TheExtendedPrefixKeepsAHoldGoing) {
  struct Case {
    const char* name;
    std::uint8_t make;
    Pulses pulses;
    std::uint64_t pen_commands;
  } const cases[] = {
      {"Up", pc::scan::kUp, repeated("Y+", 4), 0},
      {"PgDn", pc::scan::kPageDown, {}, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Plotter<HookKeys> plotter;
    plotter.keys.at_key_read = {kTapR, extended(c.make), kTapEsc};
    plotter.keys.during_hold = [&c](int read, console::KeyboardHook& hook) {
      const std::uint8_t bytes[] = {pc::scan::kExtended, c.make, pc::scan::kExtended,
                                    static_cast<std::uint8_t>(c.make | kBreak)};
      // The guard keeps the index inside the four bytes if the hold should fail to end; the count
      // of reads below then reports it.
      if (read < 4) hook.kbd_hook(bytes[read]);
    };
    const std::uint64_t before = plotter.pen_commands();
    EXPECT_EQ(plotter.play(), Outcome::kUsedUpAtMenu);
    EXPECT_EQ(plotter.keys.scan_reads(), 4) << "E0h, make, E0h: the break ends the hold";
    // Up gives four pulses: one for the press and one for each of the three looks that still find
    // the key down. PgDn sends its command once, at the press.
    EXPECT_EQ(plotter.port.pulses(), c.pulses);
    EXPECT_EQ(plotter.pen_commands() - before, c.pen_commands);
  }
}

TEST(ManualControl, AKeyPressedDuringAHoldEndsItAndNeverReachesTheBuffer) {
  struct Case {
    const char* name;
    std::vector<std::uint8_t> press, release;
  } const cases[] = {
      {"the letter A, which would leave", {kA}, {kA | kBreak}},
      {"Esc, which would leave", {pc::scan::kEscape}, {pc::scan::kEscape | kBreak}},
      {"another arrow", extended(pc::scan::kRight),
       extended(pc::scan::kRight | kBreak)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Plotter<HookKeys> plotter;
    HookKeys& keys = plotter.keys;
    // The other key is released only after the hold has ended, together with Up, and then Esc is
    // tapped. These bytes come with the next key read, so the presses fed during the hold are the
    // only ones that could have been buffered wrongly.
    keys.at_key_read = {kTapR, extended(pc::scan::kUp),
                        join({c.release, extended(pc::scan::kUp | kBreak), kTapEsc})};
    keys.during_hold = [&c](int read, console::KeyboardHook& hook) {
      // Looks 0 and 1 see Up repeating and each allow a step; look 2 sees the other key's make
      // code and ends the hold without one. With the step of the press that makes three.
      if (read < 2) {
        for (const std::uint8_t byte : extended(pc::scan::kUp)) hook.kbd_hook(byte);
      } else if (read == 2) {
        for (const std::uint8_t byte : c.press) hook.kbd_hook(byte);
      }
    };
    EXPECT_EQ(plotter.play(), Outcome::kUsedUpAtMenu) << "only the Esc after the hold leaves";
    EXPECT_EQ(plotter.port.pulses(), repeated("Y+", 3)) << "the press and two repeats";
    // The outcome alone could not tell an Esc leaked from the hold from the one tapped afterwards,
    // so the buffer is also checked at every key read.
    for (const auto& buffered : plotter.keys.buffered_at_read) EXPECT_EQ(buffered, std::nullopt);
  }
}

// A cell at the centre and one at a corner are sampled, so lighting only the label would not pass.
// Down and Left start at 0 and take no step, but their boxes must light as well.
TEST(ManualControl, TheHeldKeysBoxIsLitOnlyWhileItIsHeld) {
  struct Case {
    const char* name;
    std::uint8_t make;
    Cell centre, corner;
  } const cases[] = {
      {"Up", pc::scan::kUp, {62, 15}, {60, 14}},
      {"Down, at its limit", pc::scan::kDown, {62, 21}, {64, 22}},
      {"Left, at its limit", pc::scan::kLeft, {56, 18}, {54, 19}},
      {"Right", pc::scan::kRight, {68, 18}, {70, 17}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<std::uint8_t> seen_while_held;
    Plotter<HookKeys> plotter;
    const pc::ScreenModel& screen = plotter.screen;
    HookKeys& keys = plotter.keys;
    keys.at_key_read = {kTapR, extended(c.make), kTapEsc};
    keys.during_hold = [&](int read, console::KeyboardHook& hook) {
      seen_while_held.push_back(screen.at(c.centre.column, c.centre.row).attribute);
      seen_while_held.push_back(screen.at(c.corner.column, c.corner.row).attribute);
      // The first look feeds a repeat and the second the release, so the hold lasts two looks.
      // Both sample before feeding, which gives the four values checked below.
      const std::uint8_t next = read == 0 ? c.make : static_cast<std::uint8_t>(c.make | kBreak);
      for (const std::uint8_t byte : extended(next)) hook.kbd_hook(byte);
    };
    EXPECT_EQ(plotter.play(), Outcome::kUsedUpAtMenu);
    EXPECT_EQ(seen_while_held, std::vector<std::uint8_t>(4, kLitBox));
    // Read after the hold and after leaving, when the box must have its normal colour back.
    EXPECT_EQ(plotter.attribute(c.centre), kNormalBox);
    EXPECT_EQ(plotter.attribute(c.corner), kNormalBox);
  }
}

// The pace of a hold, on a clock that only moves when slept on.
struct PacedPlotter : testing::StartedProgram<console::ScriptKeys, ClockedPort> {
  // The base builds the port and runs start-up first, so the clock already exists when the pacer
  // takes it. Only then are the start-up's events dropped and the pacer attached, so that just the
  // jog is paced and recorded.
  PacedPlotter(std::string_view text, int steps_per_second)
      : StartedProgram(script(text)), pacer(port.clock, steps_per_second) {
    port.forget_start_up();
    program.set_jog_pacer(&pacer);
  }
  // Strobe times from the first, in milliseconds.
  std::vector<double> strobe_milliseconds() const {
    std::vector<double> times;
    // Times count from the first strobe, so the start of the clock does not matter. With no
    // strobes the loop body never runs and front() is not called on an empty list.
    for (const auto t : port.strobe_times) times.push_back(static_cast<double>(t - port.strobe_times.front()) / 1e6);
    return times;
  }

  testing::FakeJogClock& clock = port.clock;
  system::JogPacer pacer;
};

// At 250 steps a second the interval is 1000 / 250 = 4 ms. The stall of 10 ms falls in the third
// wait, moving its strobe from 8 to 18. The next ones come 4 ms apart from there, at 22 and 26,
// and do not hurry to catch up with 12 and 16.
TEST(JogRate, HeldStepsComeAtTheJogRate) {
  struct Case {
    const char* name;
    int steps_per_second;
    int stall_at_wait;
    double stall_milliseconds;
    std::vector<double> strobes;
  } const cases[] = {
      {"250 a second", 250, -1, 0, {0, 4, 8, 12, 16}},
      {"1000 a second", 1000, -1, 0, {0, 1, 2, 3, 4}},
      {"a stalled third step is not made up", 250, 2, 10, {0, 4, 18, 22, 26}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    PacedPlotter plotter("R<Up*5>", c.steps_per_second);
    // Set after construction, when the wait count has been reset, so index 2 is the third step of
    // the hold.
    plotter.port.stall_at_wait = c.stall_at_wait;
    plotter.port.stall_nanoseconds = static_cast<std::int64_t>(c.stall_milliseconds * 1e6);
    plotter.play();
    EXPECT_EQ(plotter.port.pulses(), repeated("Y+", 5));
    EXPECT_EQ(plotter.strobe_milliseconds(), c.strobes);
  }
}

// The clock records the absolute time each sleep runs to, hence the subtraction of start. PgDn
// sends its command only once, but each of its three passes still sleeps for 4 ms, so a held page
// key does not spin.
TEST(JogRate, AHeldPageKeyIsWatchedAtTheJogRate) {
  PacedPlotter plotter("R<PgDn*3>", 250);
  const std::int64_t start = plotter.clock.time;
  plotter.play();
  std::vector<double> sleeps;
  for (const auto deadline : plotter.clock.sleeps) sleeps.push_back(static_cast<double>(deadline - start) / 1e6);
  EXPECT_EQ(sleeps, (std::vector<double>{4, 8, 12})) << "two repeats, then the release";
}

TEST(JogRate, PacingTouchesNoPortAndWritesNoTraceLine) {
  // The script mixes steps, held page keys and passes at the limit: Left*9 from 2 has two steps
  // and seven passes without one, so the pacer is exercised with and without port output.
  const char* keys = "R<Up*5><PgDn*3><Right*2><Left*9><Down*2><PgUp><Esc>";
  PacedPlotter paced(keys, 250);
  paced.play();
  ScriptPlotter unpaced(keys);
  unpaced.play();
  // Without this check the comparison below would also pass if the pacer had never been used.
  EXPECT_FALSE(paced.clock.sleeps.empty()) << "the holds were paced";
  // Both lists leave out start-up, so every byte and wait of the two runs must match in order. The
  // pacer may only sleep between passes and must not go through the port.
  EXPECT_EQ(paced.port.events, unpaced.port.events);
}

}  // namespace
}  // namespace xy
