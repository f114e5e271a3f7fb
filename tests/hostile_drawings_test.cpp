// Hostile drawings: huge texts, numbers that no position can hold, bytes
// that end the input, texts cut off by the end of the file. Each runs as
// menu key S would run it, on the simulated plotter at pace none, over a
// fresh program, and must end with the drawing run's own behaviour: what it
// reports, where it leaves the pen, and nothing else.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <optional>
#include <random>
#include <string>

#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <vector>

#include "app/application.h"
#include "console/program.h"
#include "fakes/interpreter_rig.h"
#include "fakes/plotter_rig.h"
#include "plotter/plotter_port.h"
#include "pc/screen_model.h"

namespace xy {
namespace {

using namespace std::string_literals;

// One drawing run over `bytes`, after the start-up's initialization.
// Every key read (the pen change) is answered with Enter.
struct DrawingRun : testing::SimulatedProgram<testing::QueuedKeys> {
  std::int64_t carriage_x0 = 0, carriage_y0 = 0;  // the carriage where the driver counts (0, 0)
  std::uint64_t pen_commands_before = 0;
  std::vector<std::string> prompts;  // row 23 from column 10, at every key read

  explicit DrawingRun(const std::string& bytes) {
    program.start_up(nullptr);
    carriage_x0 = port.mechanism().meant_position().x;
    carriage_y0 = port.mechanism().meant_position().y;
    pen_commands_before = program.driver.counters.pen_commands;
    keys.on_read = [this] { prompts.push_back(cells(10, 23, 30)); };
    program.plot_file.open_bytes(bytes);
    program.run_drawing();
  }

  const hpgl::xy4140::InterpreterState& state() const { return program.interpreter.state; }
  const hpgl::RunCounters& counters() const { return program.report.counters; }
  std::uint16_t drv_x() const { return program.driver.state().drv_x; }
  std::uint16_t drv_y() const { return program.driver.state().drv_y; }
  std::uint64_t pen_commands() const { return program.driver.counters.pen_commands - pen_commands_before; }
  // The characters of `count` cells of `row` from `column` on.
  std::string cells(int column, int row, int count) const {
    std::string out;
    for (int i = 0; i < count; ++i) out += static_cast<char>(screen.at(column + i, row).character);
    return out;
  }
  // What rows 12 and 13 show from column 40: "x=" and the 6-cell number.
  std::string shown_x() const { return cells(40, 12, 8); }
  std::string shown_y() const { return cells(40, 13, 8); }
  // The driver's 16-bit position is where its pulses took the carriage.
  bool driver_matches_carriage() const {
    const auto wrap = [](std::int64_t steps) {
      return static_cast<std::uint16_t>(static_cast<std::uint64_t>(steps));
    };
    return wrap(port.mechanism().meant_position().x - carriage_x0) == drv_x() &&
           wrap(port.mechanism().meant_position().y - carriage_y0) == drv_y();
  }
};

std::string repeated(const std::string& piece, std::size_t times) {
  std::string out;
  out.reserve(piece.size() * times);
  for (std::size_t i = 0; i < times; ++i) out += piece;
  return out;
}

// Bytes from a fixed seed, none of them FFh (which would end the input at
// once) unless `with_ff`.
std::string random_bytes(std::size_t size, unsigned seed, bool with_ff) {
  std::mt19937 generator(seed);
  std::uniform_int_distribution<int> byte(0, with_ff ? 255 : 254);
  std::string out(size, '\0');
  for (auto& c : out) c = static_cast<char>(byte(generator));
  return out;
}

struct HostileCase {
  const char* name;
  std::string bytes;
  std::uint64_t commands;  // texts the run read whole
  std::uint64_t unknown;   // of them reported on row 21
  std::uint16_t drv_x, drv_y;
  const char* mnemonic = nullptr;  // the mnemonic the report counts, when one is
};

// Drawings made only of the commands of the line family: every figure of
// the run is known.
TEST(HostileDrawings, LineCommandsEndWithTheirOwnBehaviour) {
  const HostileCase cases[] = {
      {"a 1 MB command is reported and skipped; the next one runs",
       "PA" + repeated("40,", 350'000) + "40;PA8,12;", 2, 1, 2, 3, "PA"},
      {"a 200,000-character label is reported, not drawn",
       "LB" + std::string(200'000, 'A') + "\x03PA8,12;", 2, 1, 2, 3, "LB"},
      {"1e400 is an infinity: the low 16 bits of x87's integer indefinite, 0",
       "PA1e400,8;", 1, 0, 0, 2},
      {"-1e400 likewise", "PA-1e400,8;", 1, 0, 0, 2},
      {"an infinity less an infinity is NaN, which goes to 0",
       "PA40,40;PR1e400,0;PR-1e400,0;", 3, 0, 0, 10},
      {"a float position beyond the float range is an infinity", "PA4e39,8;", 1, 0, 0, 2},
      {"a value beyond 2^63 goes to 0", "PA4e19,8;", 1, 0, 0, 2},
      {"a whole number beyond 16 bits keeps its low 16 bits", "PA786460,4;", 1, 0, 7, 1},
      {"nan is no number: its letters are separators and empty fields",
       "PA40,40;PAnan,8;", 2, 0, 0, 0},
      {"inf likewise", "PA40,40;PAinf,8;", 2, 0, 0, 0},
      {"hexadecimal: 0, then x as a separator", "PA40,40;PA0x10,8;", 2, 0, 0, 3},
      {"an unpaired last number moves nothing", "PA8,8,12;", 1, 0, 2, 2},
      {"an unpaired last number is not added in relative mode", "PR4,4,4;PR4,4;", 2, 0, 2, 2},
      {"NUL bytes are lost", "PA\0 8,\0 12;"s, 1, 0, 2, 3},
      {"FFh ends the input", "PA8,12;\xFFPA40,40;", 1, 0, 2, 3},
      {"FFh after an L is stored", "L\xFF;PA8,12;", 2, 1, 2, 3, "L<FF>"},
      {"an escape sequence is one text, reported", "\x1B.I81;;17:PA8,12;", 2, 1, 2, 3, "<1B>."},
      {"an escape sequence running to the end is dropped", "PA8,12;\x1B.I81;;17", 1, 0, 2, 3},
      {"a label running to the end is dropped", "PA8,12;LBabc", 1, 0, 2, 3},
      {"a command cut off by the end is dropped", "PA8,12;PA40,40", 1, 0, 2, 3},
      {"an empty file", "", 0, 0, 0, 0},
      {"a file of terminators", repeated(";", 100'000), 100'000, 0, 0, 0},
      {"lower case and unknown letters", "pa40,40;PX40,40;IN;", 3, 3, 0, 0},
      {"a negative position wraps to 65535 and the carriage runs there", "PA-4,-4;", 1, 0,
       65535, 65535},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const DrawingRun run(c.bytes);
    EXPECT_EQ(run.counters().commands, c.commands);
    EXPECT_EQ(run.counters().unknown, c.unknown);
    EXPECT_EQ(run.drv_x(), c.drv_x);
    EXPECT_EQ(run.drv_y(), c.drv_y);
    EXPECT_TRUE(run.driver_matches_carriage());
    if (c.mnemonic) {
      EXPECT_EQ(run.counters().unknown_by_mnemonic.at(c.mnemonic), 1u);
    }
    EXPECT_LE(run.state().cmd_length, hpgl::xy4140::kCommandCapacity);
    // The end of the run: AUTO lit again, columns 10 to 41 of row 21 blank.
    EXPECT_EQ(run.cells(10, 21, 32), std::string(32, ' '));
  }
}

TEST(HostileDrawings, PositionsThatNoStepCanHoldAreShownAsTheyReachTheDriver) {
  struct Shown {
    const char* name;
    const char* bytes;
    const char* x;
    const char* y;
    bool finite_plot_x;
  };
  const Shown cases[] = {
      {"infinity", "PA1e400,-1e400;", "x=     0", "y=     0", false},
      {"NaN", "PR1e400,1e400;PR-1e400,-1e400;", "x=     0", "y=     0", false},
      {"beyond 2^63", "PA4e19,-4e19;", "x=     0", "y=     0", true},
      {"low 16 bits, shown signed", "PA262140,-262140;", "x=    -1", "y=     1", true},
      {"a negative position", "PA-4,-131072;", "x=    -1", "y=-32768", true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const DrawingRun run(c.bytes);
    EXPECT_EQ(run.shown_x(), c.x);
    EXPECT_EQ(run.shown_y(), c.y);
    EXPECT_EQ(std::isfinite(run.state().plot_x), c.finite_plot_x);
    EXPECT_TRUE(run.driver_matches_carriage());
  }
}

// What a report shows of a text: "Neznamy prikaz: " at column 10 and the
// text from column 26, at most its first 100 characters, so that a huge
// text cannot run over the screen.
TEST(HostileDrawings, AHugeTextIsReportedByItsFirstCharactersOnly) {
  // The report stays on screen while the run goes on; the run's end clears
  // columns 10 to 41 only.
  const DrawingRun run("XY" + std::string(1'000'000, '7') + ";");
  EXPECT_EQ(run.counters().unknown_by_mnemonic.at("XY"), 1u);
  EXPECT_EQ(run.cells(42, 21, 39), std::string(39, '7'));
  EXPECT_EQ(run.cells(1, 22, 45), std::string(45, '7'));
  EXPECT_NE(run.cells(46, 22, 1), "7");
}

// Arcs and circles whose numbers give no drawable curve draw nothing, and
// those of many chords draw every one of them up to the bound of a million:
// the chords are the pen commands of the run (one before every chord, and a
// circle's two pen-up moves besides). Each drawing starts with the pen
// raised at (200, 200) steps; the arcs go about (300, 200), the circles
// about the pen, so that no chord end wraps below 0.
TEST(HostileDrawings, ArcsAndCirclesDrawTheChordsTheirHandlersDecide) {
  struct ArcCase {
    const char* name;
    std::string bytes;
    std::uint64_t pen_commands;
    char pen_state;
    std::optional<double> params3 = std::nullopt;  // the chord angle AA leaves in params[3]
  };
  const ArcCase cases[] = {
      {"a quotient beyond the bound draws nothing", "AA1200,800,1e30,1e-30;", 0, 'U'},
      {"a quotient just beyond 16 bits draws its whole count", "AA1200,800,32768,1;", 32768, 'D'},
      {"a quotient of 65536 likewise", "AA1200,800,65536,1;", 65536, 'D'},
      {"chords of 2^-7 degrees over a turn", "AA1200,800,360,0.0078125;", 46080, 'D'},
      {"exactly the bound of chords", "AA1200,800,1000000,1;", 1'000'000, 'D'},
      {"one chord more than the bound draws nothing", "AA1200,800,1000001,1;", 0, 'U'},
      {"a zero chord angle draws nothing", "AA1200,800,90,0;", 0, 'U', 0.0},
      {"a zero sweep draws nothing and leaves the default chord angle", "AA1200,800,0;", 0, 'U',
       5.0},
      {"a sweep below its chord angle draws nothing", "AA1200,800,3,10;", 0, 'U', 10.0},
      {"a negative one too, and the chord angle turns", "AA1200,800,-3,10;", 0, 'U', -10.0},
      {"an infinite centre draws nothing", "AA1e400,400,90;", 0, 'U'},
      {"an infinite sweep over an infinite chord angle draws nothing",
       "AA1200,800,1e400,1e400;", 0, 'U'},
      {"AA with too few numbers is ignored", "AA400;AA;", 0, 'U'},
      {"CI with a zero chord angle draws nothing", "CI400,0;", 0, 'U'},
      {"CI with a negative chord angle goes round clockwise", "CI400,-5;", 74, 'U'},
      {"CI whose angle stops growing draws nothing", "CI400,1e-30;", 0, 'U'},
      {"CI that needs more than the bound draws nothing", "CI400,0.0000001;", 0, 'U'},
      {"CI with an infinite radius draws nothing", "CI1e400;", 0, 'U'},
      {"CI whose start lies 2^63 steps out draws nothing", "CI-1e30,90;", 0, 'U'},
      {"CI with an infinite chord angle draws nothing", "CI400,1e400;", 0, 'U'},
      {"CI with no numbers is ignored", "CI;", 0, 'U'},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const DrawingRun run("PA800,800;" + c.bytes);
    EXPECT_EQ(run.counters().unknown, 0u);
    EXPECT_EQ(run.pen_commands(), c.pen_commands);
    EXPECT_EQ(run.state().pen_state, c.pen_state);
    if (c.pen_commands == 0 || c.pen_state == 'U') {
      // Nothing drawn, or a circle back over its centre: the pen stands at (200, 200).
      EXPECT_EQ(run.drv_x(), 200);
      EXPECT_EQ(run.drv_y(), 200);
    } else {
      // The last chord ends on the arc, 100 steps from its centre.
      EXPECT_NEAR(std::hypot(run.drv_x() - 300.0, run.drv_y() - 200.0), 100.0, 1.0);
    }
    if (c.params3) {
      EXPECT_EQ(run.state().params[3], *c.params3);
    }
    EXPECT_TRUE(run.driver_matches_carriage());
  }
}

// Labels of any bytes and sizes: where the characters leave the driver
// (the font's cell of 6 by 8 units, a carriage return back to X = 0 one
// line below the cell, a backspace holding the cell, positions modulo
// 65536) with the pen up, and the size SI set, held to 0 .. 255.
TEST(HostileDrawings, LabelsAndSizesEndWhereTheFontTakesThem) {
  struct LabelCase {
    const char* name;
    std::string bytes;
    std::uint16_t drv_x, drv_y;
    std::uint16_t m11, m22;
  };
  std::string every_byte = "LB";
  for (int byte = 1; byte <= 255; ++byte)
    if (byte != 3) every_byte += static_cast<char>(byte);
  every_byte += '\x03';
  const LabelCase cases[] = {
      {"SI beyond any number is the largest size", "SI1e300,1e300;LBA\x03", 1530, 0, 255, 255},
      {"SI beyond 8 bits is held to 255", "SI15.4,17.1;LBAB\x03", 3060, 0, 255, 255},
      {"SI negative or infinite", "SI-1e300,1e400;LBA\x03", 0, 0, 0, 255},
      {"SI a little below 0 is 0", "SI-0.1,-0.1;LBA\x03", 0, 0, 0, 0},
      {"SI; is the start-up size", "SI1,1;SI;LBA\x03", 18, 0, 3, 3},
      {"SI with a width alone is ignored", "SI0.3,0.4;SI2;LBA\x03", 30, 0, 5, 6},
      {"a label of every byte: its last carriage return is 141, then 114 cells", every_byte,
       2052, 65488, 3, 3},
      {"control characters: carriage returns below 0, a backspace holding the cell",
       "LB\r\r\r\b\b\x01\x02\x7F\x80\xFF\x8D\x03", 0, 65464, 3, 3},
      {"a label running to the end is dropped", "SI0.3,0.4;LBABC", 0, 0, 5, 6},
      {"labels at the wrapping edge", "PA0,0;LB\r\r\rA\x03PA-4,-4;LBW\x03", 17, 65535, 3, 3},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const DrawingRun run(c.bytes);
    EXPECT_EQ(run.counters().unknown, 0u);
    EXPECT_EQ(run.drv_x(), c.drv_x);
    EXPECT_EQ(run.drv_y(), c.drv_y);
    EXPECT_EQ(run.program.driver.state().pen_bits, 0);
    EXPECT_EQ(run.program.driver.state().m11, c.m11);
    EXPECT_EQ(run.program.driver.state().m22, c.m22);
    EXPECT_EQ(run.program.driver.settings().step_delay, 4000);  // the label speed put back
    EXPECT_TRUE(run.driver_matches_carriage());
    EXPECT_LE(run.state().cmd_length, hpgl::xy4140::kCommandCapacity);
  }
}

// SP shows the whole pen number, the 16-bit truncation of its value (0 for
// a value beyond any integer), at every wait; VS outside 0 < v < 41 is
// ignored, VS; is the start-up speed.
TEST(HostileDrawings, PenNumbersAndVelocitiesBeyondTheirRanges) {
  const DrawingRun pens("SP1e300;SP99999;SP-99999;SP-32768;SP70000;SP1e400;SP;");
  const std::vector<std::string> shown = {
      "Je nutne vlozit pero c: 0     ", "Je nutne vlozit pero c: -31073",
      "Je nutne vlozit pero c: 31073 ", "Je nutne vlozit pero c: -32768",
      "Je nutne vlozit pero c: 4464  ", "Je nutne vlozit pero c: 0     ",
      "Je nutne vyndat pero.         "};
  EXPECT_EQ(pens.prompts, shown);
  EXPECT_EQ(pens.cells(10, 23, 40), std::string(40, ' '));
  EXPECT_EQ(pens.cells(10, 24, 40), std::string(40, ' '));

  struct VelocityCase {
    const char* name;
    const char* bytes;
    std::uint16_t step_delay;
  };
  const VelocityCase cases[] = {
      {"values outside 0 < v < 41 keep the speed", "VS20;VS1e300;VS-1e300;VS1e400;VS41;VS0;VS-5;",
       8150},
      {"just below 41", "VS40.9999999;", 5000},
      {"just above 0", "VS0.0000001;", 11149},
      {"VS; is the start-up speed", "VS20;VS;", 4000},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const DrawingRun run(c.bytes);
    EXPECT_EQ(run.program.driver.settings().step_delay, c.step_delay);
  }
}

TEST(HostileDrawings, RandomBytesEnd) {
  for (unsigned seed = 1; seed <= 8; ++seed) {
    SCOPED_TRACE(seed);
    const DrawingRun run(random_bytes(64 * 1024, seed, false));
    EXPECT_GT(run.counters().commands, 0u);
    EXPECT_TRUE(run.driver_matches_carriage());
    EXPECT_LE(run.state().cmd_length, hpgl::xy4140::kCommandCapacity);
  }
  // Labels of random bytes, FFh included: inside a label it is a character.
  for (unsigned seed = 1; seed <= 4; ++seed) {
    SCOPED_TRACE(seed);
    const DrawingRun run("LB" + random_bytes(2000, seed, true) + "\x03");
    EXPECT_GT(run.counters().commands, 0u);
    EXPECT_TRUE(run.driver_matches_carriage());
    EXPECT_LE(run.state().cmd_length, hpgl::xy4140::kCommandCapacity);
  }
}

// The text a stream written by the program holds.
std::string text_of(std::FILE* stream) {
  std::rewind(stream);
  std::string text;
  for (int c; (c = std::getc(stream)) != EOF;) text.push_back(static_cast<char>(c));
  return text;
}

// A carriage driven a long way (a negative position wraps to 65535) is the
// plotter's own behaviour: the run ends, and the summary of --batch says at
// which end stops the steps were lost.
TEST(HostileDrawings, ARunIntoTheEndStopsEndsAndTheSummarySaysWhereStepsWereLost) {
  struct StopCase {
    const char* name;
    const char* drawing;
    const char* travel;
    const char* pulses;
    const char* lost;
  };
  const StopCase cases[] = {
      {"a negative position runs to the far stops", "PA-4,-4;", "420,297",
       "pulses: X 65535, Y 65535", "steps lost: X 61335, Y 62565"},
      {"and back to the near ones", "PA-4,-4;PA0,0;", "420,297", "pulses: X 131070, Y 131070",
       "steps lost: X 122670, Y 125130"},
      {"exactly the travel loses nothing", "PA16800,11880;", "420,297",
       "pulses: X 4200, Y 2970", "steps lost: X 0, Y 0"},
      {"one step past the X travel", "PA404,4;", "10,10", "pulses: X 101, Y 1",
       "steps lost: X 1, Y 0"},
      {"one step past each Y stop", "PA0,404;PA0,0;", "10,10", "pulses: X 0, Y 202",
       "steps lost: X 0, Y 2"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    char path[] = "/tmp/xy4140-hostile-XXXXXX.hpg";
    const int descriptor = ::mkstemps(path, 4);
    ASSERT_GE(descriptor, 0);
    ASSERT_EQ(::write(descriptor, c.drawing, std::strlen(c.drawing)),
              static_cast<ssize_t>(std::strlen(c.drawing)));
    ::close(descriptor);
    std::FILE* out = std::tmpfile();
    std::FILE* err = std::tmpfile();
    const std::vector<const char*> argv = {"xy4140", "--pace", "none", "--travel", c.travel,
                                           "--batch", path};
    const int status = app::run_application(static_cast<int>(argv.size()), argv.data(), out, err);
    ::unlink(path);
    const std::string summary = text_of(out);
    EXPECT_EQ(status, 0) << text_of(err);
    EXPECT_NE(summary.find(std::string(c.pulses) + "\n"), std::string::npos) << summary;
    EXPECT_NE(summary.find(std::string(c.lost) + "\n"), std::string::npos) << summary;
    std::fclose(out);
    std::fclose(err);
  }
}

}  // namespace
}  // namespace xy
