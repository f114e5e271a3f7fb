// The hpgl dialect at its limits: numbers of any length, integer
// parameters far out of range, fills and strokes over nothing, labels
// longer than the dialect holds, drawings of too many pages. Each row runs
// as a batch run would, on the simulated plotter at pace none after the
// start-up, and every run must end with the pen up and no step lost.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <functional>
#include <limits>
#include <string>

#include "pc/answering_keys.h"
#include "console/program.h"
#include "console/script_keys.h"
#include "fakes/application_run.h"
#include "fakes/plotter_rig.h"
#include "fakes/rig.h"
#include "hpgl/hpgl/decimal.h"
#include "hpgl/hpgl/interpreter.h"
#include "hpgl/hpgl/reader.h"
#include "hpgl/run_report.h"

namespace xy {
namespace {

using hpgl::hpgl::DecimalExponent;
using hpgl::hpgl::DialectState;

const std::string kFortyNines(40, '9');

// One hpgl drawing run after the start-up; pen changes and new paper are
// answered at once.
struct HpglRun : testing::SimulatedProgram<pc::AnsweringKeys> {
  std::uint64_t pulses_x = 0, pulses_y = 0;

  explicit HpglRun(const std::string& drawing) {
    program.start_up(nullptr);
    program.choose_dialect(input::DialectName::kHpgl);
    const auto& travel = port.mechanism().travel();
    program.hpgl_dialect.travel = {travel.width, travel.height};
    const driver::Counters before = program.driver.counters;
    program.plot_file.open_bytes(drawing);
    program.run_drawing();
    pulses_x = program.driver.counters.pulses_x - before.pulses_x;
    pulses_y = program.driver.counters.pulses_y - before.pulses_y;
  }
  const DialectState& state() const { return program.hpgl_dialect.state; }
  bool pen_up() const { return (program.driver.state().pen_bits & driver::kPenBit) == 0; }
  std::uint64_t lost() const { return port.mechanism().lost_x() + port.mechanism().lost_y(); }
};

// The counter itself: held at its bound whatever number of digits comes,
// where every mantissa is already an infinity or zero.
TEST(HpglLimits, TheDecimalExponentStopsAtItsBound) {
  constexpr int kBound = DecimalExponent::kMostExponent;
  DecimalExponent up, down;
  for (int i = 0; i < kBound + 1000; ++i) up.up();
  for (int i = 0; i < kBound + 1000; ++i) down.down();
  EXPECT_EQ(up.value(), kBound);
  EXPECT_EQ(down.value(), -kBound);
  EXPECT_EQ(up.scale(1), std::numeric_limits<double>::infinity());
  EXPECT_EQ(down.scale(999'999'999'999'999'999ull), 0.0);
  // Within the bound it counts, and scales as it always did.
  DecimalExponent some;
  for (int i = 0; i < 20; ++i) some.up();
  for (int i = 0; i < 3; ++i) some.down();
  EXPECT_EQ(some.value(), 17);
  EXPECT_EQ(some.scale(12), 12e17);
}

TEST(HpglLimits, NumbersOfAnyLengthSaturate) {
  struct Case {
    const char* name;
    std::string text;  // the parameters of one PA
    double value;
  };
  const double infinity = std::numeric_limits<double>::infinity();
  const Case cases[] = {
      {"400 nines: an infinity", std::string(400, '9'), infinity},
      {"past the counter's bound, the same infinity",
       "1" + std::string(DecimalExponent::kMostExponent + 5000, '9'), infinity},
      {"negative likewise", "-" + std::string(5000, '9'), -infinity},
      {"zeros after the point past the bound, then a digit: 0",
       "0." + std::string(DecimalExponent::kMostExponent + 5000, '0') + "7", 0.0},
      {"a fraction kept to 18 digits", "0.1234567890123456789", 0.123456789012345678},
      {"whole digits past 18 only scale", "1234567890123456789012", 1.23456789012345678e21},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    system::InputFile file;
    file.open_bytes("PA" + c.text + ",5;");
    hpgl::hpgl::Reader reader(file);
    hpgl::hpgl::Mnemonic mnemonic;
    ASSERT_TRUE(reader.next_mnemonic(mnemonic));
    double value = 0, next = 0;
    ASSERT_TRUE(reader.next_number(value));
    EXPECT_EQ(value, c.value);
    ASSERT_TRUE(reader.next_number(next)) << "the number ends where its digits do";
    EXPECT_EQ(next, 5.0);
  }
}

// Integer parameters far beyond their range are HP-GL's clamped integers:
// rounded, held to -32768 to 32767.
TEST(HpglLimits, IntegerParametersOutOfRangeAreClamped) {
  struct Case {
    const char* name;
    std::string drawing;
    std::function<bool(const DialectState&)> holds;
  };
  const Case cases[] = {
      {"FT: fill type 32767 (drawn solid)", "IN;FT" + kFortyNines + ";",
       [](const DialectState& s) { return s.fill.type == 32767; }},
      {"LO: origin 32767 (placed as LO1)", "IN;LO" + kFortyNines + ";",
       [](const DialectState& s) { return s.label.origin == 32767; }},
      {"LT: no such type, the line stays solid", "IN;LT" + kFortyNines + ";",
       [](const DialectState& s) { return s.line.solid; }},
      {"LT: a negative one likewise", "IN;LT-" + kFortyNines + ";",
       [](const DialectState& s) { return s.line.solid; }},
      {"RO: 32767 degrees is no quarter turn", "IN;RO" + kFortyNines + ";",
       [](const DialectState& s) { return s.scaling.rotation == 0; }},
      {"SC: type 32767 (anisotropic)", "IN;SC0,1,0,1," + kFortyNines + ";",
       [](const DialectState& s) { return s.scaling.on && s.scaling.type == 32767; }},
      {"SP: pen 32767", "IN;SP" + kFortyNines + ";", [](const DialectState& s) { return s.pen.pen == 32767; }},
      {"LT rounds: 2.6 is type 3", "IN;LT2.6;", [](const DialectState& s) { return s.line.pattern == 3; }},
      {"PE: 2^42 fractional bits are held at 31", "IN;PD;PE>~~~~~~\376=??\277;",
       [](const DialectState& s) { return s.pen.down; }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    HpglRun run(c.drawing);
    EXPECT_TRUE(c.holds(run.state()));
    EXPECT_TRUE(run.pen_up());
    EXPECT_EQ(run.lost(), 0u);
  }
}

// Strokes and fills are drawn only where they lie on the clip area: what
// lies beside it costs no motion, and a fill over it no more than one of
// its own size. The last pen-up move still parks the carriage.
TEST(HpglLimits, WhatLiesOutsideTheClipCostsNoMotion) {
  const std::string huge(40, '9');
  const HpglRun travel_sized("IN;RA16800,11880;PU0,0;");
  struct Case {
    const char* name;
    std::string drawing;
    std::uint64_t most_x, most_y;  // pulses at most
    std::uint64_t least_x = 0;     // pulses at least
  };
  const std::uint64_t fill_x = travel_sized.pulses_x, fill_y = travel_sized.pulses_y;
  const Case cases[] = {
      {"a fill wholly above the travel: only the parking", "IN;PA0,20000;RA16800,40000;", 0, 2970},
      {"a fill wholly left of it", "IN;PA-40000,0;RA-20000,11880;PU0,0;", 0, 0},
      {"a stroke wholly below it", "IN;PA0,0;PD-4000,-4000,-8000,-100;PU;", 0, 0},
      {"a fill ten times the travel's size: the travel's pulses",
       "IN;PA0,0;RA168000,118800;PU0,0;", fill_x, fill_y, fill_x},
      {"RA to a 40-digit corner likewise", "IN;PA0,0;RA" + huge + "," + huge + ";PU0,0;", fill_x, fill_y,
       fill_x},
      {"WG of a 40-digit radius: a stroke more or less",
       "IN;PA0,0;WG" + huge + ",0,360;PU0,0;", fill_x + 2 * 4200, fill_y + 2 * 2970, fill_x - 2 * 4200},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const HpglRun run(c.drawing);
    EXPECT_LE(run.pulses_x, c.most_x);
    EXPECT_LE(run.pulses_y, c.most_y);
    EXPECT_GE(run.pulses_x, c.least_x);
    EXPECT_TRUE(run.pen_up());
    EXPECT_EQ(run.lost(), 0u);
  }
  EXPECT_GT(fill_x, 800u * 4200) << "the travel-sized fill covers the travel";
}

TEST(HpglLimits, ALabelLongerThanTheDialectHoldsIsReported) {
  constexpr std::size_t kHeld = hpgl::hpgl::kLabelCapacity;
  struct Case {
    const char* name;
    std::string drawing;
    std::uint64_t cut;
    const char* message;  // in the run's messages, when one is
  };
  const Case cases[] = {
      {"a label of exactly the limit is whole", "LB" + std::string(kHeld, 'A') + "\x03", 0, nullptr},
      {"one byte more is cut, where it was", "LB" + std::string(kHeld + 1, 'A') + "\x03", 1,
       "cut at byte 4098"},
      {"a printed terminator beyond the limit is cut too",
       "DT*,0;LB" + std::string(kHeld, 'A') + "*", 1, "cut at byte"},
      {"two long labels: one message, both counted",
       "LB" + std::string(5000, 'A') + "\x03LB" + std::string(5000, 'B') + "\x03", 2, "cut at byte 4098"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const HpglRun run(c.drawing);
    EXPECT_EQ(run.program.hpgl_dialect.labels_cut, c.cut);
    // A label of 4096 letters runs off the travel: the warning of that
    // comes after the label's own.
    const auto& messages = run.program.report.messages;
    ASSERT_EQ(messages.size(), c.message ? 2u : 1u);
    EXPECT_NE(messages.back().find("off the travel"), std::string::npos) << messages.back();
    if (c.message) {
      EXPECT_NE(messages[0].find(c.message), std::string::npos) << messages[0];
    }
    EXPECT_TRUE(run.pen_up());
  }
  // A batch run's summary counts them, standard error says where.
  testing::TemporaryFolder folder;
  const std::string drawing =
      folder.file("labels.hpgl", "LB" + std::string(5000, 'A') + "\x03LB" + std::string(5000, 'B') + "\x03");
  const testing::RunResult result = testing::run_program({"--batch", "--pace", "none", "--dialect", "hpgl", drawing});
  EXPECT_EQ(result.status, 0) << result.err;
  EXPECT_NE(result.out.find("\ndialect: hpgl (pages: 1)\nlabels cut: 2 (at 4096 bytes)\n"), std::string::npos)
      << result.out;
  EXPECT_EQ(result.err.substr(0, result.err.find('\n') + 1),
            "xy4140: a label longer than 4096 bytes was cut at byte 4098 of the drawing: the rest of it "
            "was not drawn\n");
}

TEST(HpglLimits, ADrawingOfMorePagesThanTheLimitStops) {
  std::string drawing;
  for (int page = 0; page < hpgl::hpgl::kMostPages + 1; ++page) drawing += "PD;PU;PG;";
  try {
    const HpglRun run(drawing);
    ADD_FAILURE() << "the run must stop";
  } catch (const hpgl::RunFailure& failure) {
    EXPECT_NE(failure.message.find("more than 1000 pages"), std::string::npos) << failure.message;
  }
  std::string within;
  for (int page = 0; page < hpgl::hpgl::kMostPages; ++page) within += "PD;PU;PG;";
  const HpglRun run(within);
  EXPECT_EQ(run.program.hpgl_dialect.pages, hpgl::hpgl::kMostPages);
}

// Z early in such a drawing is a stop like any other: the commands left
// are counted past the page limit, which only a run that reaches it meets.
TEST(HpglLimits, ZBeforeThePageLimitIsReportedAsAStop) {
  std::string drawing;
  for (int page = 0; page < hpgl::hpgl::kMostPages + 1; ++page) drawing += "PD;PU;PG;";
  testing::Rig rig("S<@2>ZK");
  rig.program->choose_dialect(input::DialectName::kHpgl);
  rig.open_drawing(drawing);
  rig.program->menu_loop();
  ASSERT_EQ(rig.program->drawing_run.early_stops.size(), 1u);
  EXPECT_EQ(hpgl::stop_text(rig.program->drawing_run.early_stops[0]),
            "stopped after stroke 1 of 1000 (go on with --start-at 1)")
      << "a dot a page, counted up to the limit";
}

}  // namespace
}  // namespace xy
