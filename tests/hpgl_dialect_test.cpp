// The hpgl dialect, family by family: each row a small drawing and the pen
// moves it must make, in whole steps (four plotter units), "U x,y" with the
// pen up and "D x,y" with it down. The travel is 420 x 297 mm unless a row
// says.

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "pc/answering_keys.h"
#include "app/application.h"
#include "console/program.h"
#include "fakes/dialect_rig.h"
#include "fakes/rig.h"

namespace xy {
namespace {

using testing::Case;
using testing::check;
using testing::DialectRig;

// Most rows spell one and the same stroke in different ways, so a failure points at the reader and
// not at the drawing. Fractions are rounded after scaling: 40.4 / 4 = 10.1 and 39.6 / 4 = 9.9 both
// give step 10. The tick row starts with the default length, 0.5 % of 4000 units or 5 steps to
// either side (105 to 95); TL1,0 then gives 10 steps on the positive side and none on the other.
TEST(HpglDialect, Syntax) {
  // Literals are broken between "\x1b" and "E" because a hex escape takes every hex digit that
  // follows it, so the E would become part of the number.
  check({
      {"semicolons", "PA40,40;PD80,40;", "U10,10 D20,10"},
      {"lower case", "pa40,40;pd80,40;", "U10,10 D20,10"},
      {"ended by line ends", "PA40,40\nPD80,40\n", "U10,10 D20,10"},
      {"blanks, ended by the next mnemonic", "PA 40 40PD 80 40", "U10,10 D20,10"},
      {"separated by signs", "PA40+80PD80+40", "U10,20 D20,10"},
      {"numbers with fractions", "PA40.4,39.6;PD80.0,40", "U10,10 D20,10"},
      {"device control skipped", "\x1b.I81;;17:\x1b.N;19:\x1b.(PA40,40;PD80,40;\x1b.Z",
       "U10,10 D20,10"},
      {"HP-GL/2 inside PCL drawn, PCL text not",
       "\x1b" "E\x1b&l1O PA0,4000; \x1b%0BPA40,40;PD80,40;\x1b%0A PD0,0; \x1b" "E",
       "U10,10 D20,10"},
      {"PJL, then HP-GL", "\x1b%-12345X@PJL JOB\r\n@PJL ENTER LANGUAGE=HPGL2\r\nPA40,40;PD80,40;\x1b%-12345X",
       "U10,10 D20,10"},
      {"PJL, then PCL, then HP-GL/2", "\x1b%-12345X@PJL\n\x1b" "EPA0,400;\x1b%1BPA40,40;PD80,40;",
       "U10,10 D20,10"},
      {"PCL's data bytes skipped", "\x1b*b3WPA9\x1b%1BPA40,40;PD80,40;", "U10,10 D20,10"},
      {"encoded polyline, 8-bit", "PE<=O\xc0O\xc0O\xc0\xbf;", "U10,10 D20,10"},
      {"encoded polyline, 7-bit", "PE7<=OaOaOa_;", "U10,10 D20,10"},
      {"tick marks, TL in percent of P2 - P1", "IP0,0,4000,4000;PA400,400;XT;TL1,0;YT;",
       "U100,105 D100,95 U110,100 D100,100"},
      {"a lone letter and stray bytes", "P;\x01PA40,40;;;X PD80,40;", "U10,10 D20,10"},
  });
}

// x swings between 400 and 0 while y grows by 4 units, one step, a pair, so each of the 20000
// pairs is a move of its own and the last ends at step 20000. The travel is made 30000 steps high
// so that none of it is clipped. The list ends in a comma before the semicolon, which must not
// count as an unknown command.
TEST(HpglDialect, LongCommandsAreDrawnPairByPair) {
  std::string drawing = "PD";
  for (int i = 1; i <= 20000; ++i) drawing += std::to_string((i % 2) * 400) + "," + std::to_string(i * 4) + ",";
  DialectRig rig(4200, 30000);
  rig.draw(drawing + ";");
  // Fatal on a mismatch, since back() below needs a list that is not empty.
  ASSERT_EQ(rig.port.moves.size(), 20000u);
  EXPECT_EQ(rig.port.moves.back().y, 20000);
  EXPECT_TRUE(rig.port.moves.back().pen_down);
  EXPECT_EQ(rig.program.report.counters.unknown, 0u);
}

// The default frame runs from 0,0 to 10000,7500 units, or 2500 x 1875 steps: user 50 of 100 lands
// at 1250 and at 937.5, rounded to 938. Isotropic scaling takes the smaller factor: 100 user units
// on 4000 x 2000 get 20 plotter units each and leave 2000 spare in x. Centred, half of that goes
// in front, (1000 + 2000) / 4 = 750; placed left, none does, 2000 / 4 = 500.
TEST(HpglDialect, Scaling) {
  check({
      {"SC on the default P1 and P2", "SC0,100,0,100;PA50,50;", "U1250,938"},
      {"IP then SC", "IP0,0,4000,4000;SC0,100,0,100;PA50,50;", "U500,500"},
      {"IP with P1 alone keeps the frame's size", "IP1000,1000;SC0,10,0,10;PA0,0;", "U250,250"},
      {"isotropic, centred", "IP0,0,4000,2000;SC0,100,0,100,1;PA100,100;", "U750,500"},
      {"isotropic, placed left", "IP0,0,4000,2000;SC0,100,0,100,1,0,0;PA100,100;", "U500,500"},
      {"point and factor", "SC0,2,0,2,2;PA100,100;", "U50,50"},
      {"relative moves in user units", "SC0,100,0,100;PR10,10;", "U250,188"},
      {"IN ends user units", "SC0,100,0,100;IN;PA400,400;", "U100,100"},
      {"SC; ends user units", "SC0,100,0,100;SC;PA400,400;", "U100,100"},
      {"IR in percent of the travel", "IR0,0,50,50;SC0,1,0,1;PA1,1;", "U2100,1485"},
      {"RO90 turns the frame", "RO90;PA400,0;", "U4200,100", 4200, 2970},
      {"PS puts P1 and P2 at the paper's corners", "PS4000,2000;SC0,1,0,1;PA1,1;", "U1000,500"},
      {"RO turns about the paper PS gives", "PS4000,2000;RO90;PA400,0;", "U1000,100"},
  });
}

TEST(HpglDialect, Clipping) {
  check({
      {"from the left of the travel", "PA-400,400;PD400,400;", "U0,100 D100,100", 1000, 1000},
      {"out at the right and back in",
       "PA400,400;PD5000,400;PD5000,800;PD400,800;", "U100,100 D1000,100 U1000,200 D100,200", 1000, 1000},
      {"wholly outside draws nothing", "PA-4000,-4000;PD-100,-100;", "", 1000, 1000},
      {"a pen-up move is held on the travel", "PA8000,400;", "U1000,100", 1000, 1000},
      {"the window clips strokes", "IW400,400,800,800;PA0,600;PD1200,600;",
       "U100,150 D200,150", 1000, 1000},
      {"but not moves", "IW400,400,800,800;PA0,600;", "U0,150", 1000, 1000},
      {"PS clips at the paper", "PS2000,2000;PA400,400;PD4000,400;", "U100,100 D500,100", 1000, 1000},
      {"from 10^18 units away, cut on the edge", "PA1564444444444444449,610;PD400,400;",
       "U1000,100 D100,100", 1000, 1000},
      {"IW; ends the window", "IW400,400,800,800;IW;PA0,600;PD1200,600;", "U0,150 D300,150", 1000, 1000},
      {"across the travel from 10^40 units away, drawn whole",
       "PA-" + std::string(40, '9') + ",400;PD" + std::string(40, '9') + ",400;", "U0,100 D1000,100", 1000, 1000},
      {"up the travel likewise", "PA400,-" + std::string(40, '9') + ";PD400," + std::string(40, '9') + ";",
       "U100,0 D100,1000", 1000, 1000},
  });
}

// A pen-up move lifts the pen at once; the carriage goes there only when
// it must stand there: before what is drawn there, before the operator is
// asked for something, and at the end of the run.
TEST(HpglDialect, PenUpMovesAreMadeWhenTheCarriageMustStandThere) {
  // Points that only pen-up moves pass through are missing from the expected lists: in the first
  // row 100,100 never appears. The dot row shows a move that is made although no D follows,
  // because lowering the pen in place needs the carriage there.
  check({
      {"a stroke from elsewhere goes straight to its start", "PA400,400;PA800,800;PD1200,800;",
       "U200,200 D300,200"},
      {"the last pen-up move parks the carriage", "PA400,400;PD800,400;PU0,0;", "U100,100 D200,100 U0,0"},
      {"a pen-up move off the travel is made to its edge", "PA400,400;PD800,400;PU-4000,8000;",
       "U100,100 D200,100 U0,1000", 1000, 1000},
      {"the carriage goes where a dot is made", "PA400,400;PU800,800;PD;PU;", "U200,200"},
      {"moves between strokes are not made", "PA400,400;PU4000,4000;PU0,4000;PU800,400;PD1200,400;",
       "U200,100 D300,100"},
  });
  // The pen change comes where the drawing parked the carriage for it.
  DialectRig rig;
  // Where the driver stands at each key read, which is the moment the operator is being asked.
  std::vector<std::pair<int, int>> at_prompt;
  // Has to be set before draw(), as the reads happen inside it.
  rig.keys.on_read = [&] {
    at_prompt.emplace_back(rig.program.driver.state().drv_x, rig.program.driver.state().drv_y);
  };
  // U0,0 stays in the list although more pen-up moves follow, because SP2 asks the operator in
  // between; without the prompt it would be dropped like the moves between strokes above.
  EXPECT_EQ(rig.draw("PA400,400;PD800,400;PU0,0;SP2;PA400,800;PD800,800;"),
            "U100,100 D200,100 U0,0 U100,200 D200,200");
  // One read only, with the carriage already parked. Were the waiting move made after the
  // question, this would show 200,100, the end of the first stroke.
  EXPECT_EQ(at_prompt, (std::vector<std::pair<int, int>>{{0, 0}}));
}

// Fill lines start half a spacing inside the edge and alternate in direction. PW2.5 is 25 steps,
// so the square from 100 to 200 gets lines at 112.5, 137.5, 162.5 and 187.5, rounded up; FT3,200
// is 50 steps and gives 125 and 175. Afterwards the pen returns to where it was before the fill or
// edge command, hence the closing U moves. The wedge's chord angle of 90 makes its quarter arc a
// single chord.
TEST(HpglDialect, RectanglesAndFills) {
  check({
      {"EA", "PA400,400;EA800,800;", "U100,100 D200,100 D200,200 D100,200 D100,100"},
      {"ER", "PA400,400;ER400,400;", "U100,100 D200,100 D200,200 D100,200 D100,100"},
      {"RA solid, one pen width apart", "PW2.5;PA400,400;RA800,800;",
       "U100,113 D200,113 U200,138 D100,138 U100,163 D200,163 U200,188 D100,188 U100,100"},
      {"polygon mode collects, EP edges",
       "PA400,400;PM0;PD800,400,800,800;PM2;EP;", "U100,100 D200,100 D200,200 D100,100 U200,200"},
      {"FP hatched", "PA400,400;PM0;PD800,400,800,800,400,800;PM2;FT3,200,0;FP;",
       "U100,125 D200,125 U200,175 D100,175 U100,200"},
      {"EW, a quarter", "PA400,400;EW400,0,90,90;", "U100,100 D200,100 D100,200 D100,100"},
  });
}

// A pattern of 10 mm is 100 steps, of which type 2 draws the first half. The adaptive row has a
// stroke of 150 steps, so the pattern shrinks to 75 to fit twice, with dashes of 37.5 steps: 0 to
// 38 and 75 to 113. In the last row the dash begun before the corner at 25 goes on to 50, which
// shows that a new point does not restart a fixed pattern.
TEST(HpglDialect, LineTypes) {
  check({
      {"dashes of 10 mm, half down", "LT2,10,1;PA0,400;PD800,400;", "U0,100 D50,100 U100,100 D150,100"},
      {"LT; is solid again", "LT2,10,1;LT;PA0,400;PD800,400;", "U0,100 D200,100"},
      {"adaptive: whole patterns on the stroke", "LT-2,10,1;PA0,400;PD600,400;",
       "U0,100 D38,100 U75,100 D113,100"},
      {"a fixed pattern runs on", "LT2,10,1;PA0,400;PD100,400,300,400;", "U0,100 D25,100 D50,100"},
  });
}

// The "/" runs from the lower left to the upper right corner of its character, so each stroke
// shows the origin, size and direction of the cell. The gap after the last character does not
// count when centring: "//" is 60 + 40 = 100 steps wide and starts at 200 - 50 = 150, a single "/"
// at 200 - 20 = 180. The clipped label starts at y = -30 and crosses 0 halfway up, at x = 120.
TEST(HpglDialect, Labels) {
  check({
      {"SI size, the next cell 1.5 widths on", "SI0.4,0.6;PA400,400;LB/\x03", "U100,100 D140,160 U160,100"},
      {"DI turns the text", "SI0.4,0.6;DI0,1;PA400,400;LB/\x03", "U100,100 D40,140 U100,160"},
      {"LO3 hangs it from the pen", "SI0.4,0.6;LO3;PA400,400;LB/\x03", "U100,40 D140,100 U160,40"},
      {"CR back to the start, LF a line of 2 heights down", "SI0.4,0.6;PA400,800;LB/\r\n/\x03",
       "U100,200 D140,260 U100,80 D140,140 U160,80"},
      {"LO4 centres each line on its own", "SI0.4,0.6;LO4;PA800,800;LB/\r\n//\x03",
       "U180,200 D220,260 U150,80 D190,140 U210,80 D250,140 U270,80"},
      {"clipped at the travel's edge", "SI0.4,0.6;PA400,-120;LB/\x03", "U120,0 D140,30 U160,0"},
      {"DT sets the terminator", "DT*;SI0.4,0.6;PA400,400;LB/*", "U100,100 D140,160 U160,100"},
      {"SR in percent of P2 - P1", "SR1,2;PA400,400;LB/\x03", "U100,100 D125,138 U138,100"},
      {"127 is the box glyph", "SI0.4,0.6;PA400,400;LB\x7f\x03",
       "U110,160 D130,160 D130,140 D110,140 D110,160 U160,100"},
      {"DV1 stacks downwards, its lines go to the left", "SI0.4,0.6;DV1;PA800,2000;LB//\r\n/\x03",
       "U200,500 D240,560 U200,380 D240,440 U140,500 D180,560 U140,380"},
      {"CP moves by cells and lines", "SI0.4,0.6;PA400,400;CP1,1;", "U160,220"},
  });
}

// Paper and pen changes are put off until something is drawn that needs them, so a trailing PG or
// SP0 asks nothing.
TEST(HpglDialect, PagesAndPens) {
  struct PageCase {
    const char* name;
    const char* drawing;
    // The numbers of the pages announced; the first page is not among them.
    std::vector<int> pages_started;
    // Compared as a whole list, so one question too many fails as well as one missing.
    std::vector<std::string> prompts;
  };
  const PageCase cases[] = {
      {"no SP draws with pen 1, asking nothing", "PA400,400;PD800,400;", {}, {}},
      {"SP1 is the pen already in", "SP1;PA400,400;PD800,400;", {}, {}},
      {"SP2 and SP0 ask, SP0 once something more is drawn", "SP2;PA400,400;PD800,400;SP0;PD800,0;",
       {},
       {"Je nutne vlozit pero c: 2 / Po vymene stiskni libovolnou klavesu.",
        "Je nutne vyndat pero. / Po vymene stiskni libovolnou klavesu."}},
      {"each PG begins a page at its first stroke", "PD400,0;PU;PG;PU800,0;PD800,400;PG;PD0,0;",
       {2, 3},
       {"Je nutne vlozit novy papir. / Po vymene stiskni libovolnou klavesu.",
        "Je nutne vlozit novy papir. / Po vymene stiskni libovolnou klavesu."}},
      {"a PG with nothing drawn after it makes no page", "PD400,0;PU;PG;PU0,0;PG;", {}, {}},
      {"a PG before anything is drawn makes no page", "PG;PD400,0;", {}, {}},
  };
  for (const PageCase& c : cases) {
    SCOPED_TRACE(c.name);
    // A new rig for each row, so that no pen or page carries over from the row before.
    DialectRig rig;
    rig.draw(c.drawing);
    EXPECT_EQ(rig.pages_started, c.pages_started);
    EXPECT_EQ(rig.keys.prompts, c.prompts);
    // The count includes the first page, which is never announced, hence the + 1.
    EXPECT_EQ(rig.program.hpgl_dialect.pages, static_cast<int>(c.pages_started.size()) + 1);
  }
}

// Z between commands ends the run from the menu, as in the xy4140
// dialect; the hpgl dialect lifts the pen at every end of a run.
TEST(HpglDialect, ZCancelsBetweenCommandsAndThePenComesUp) {
  const struct {
    const char* script;
    // Commands counted by the end of the run: 2 of the drawing's 4 when Z stops it, all 4
    // otherwise.
    std::uint64_t commands;
    // The carriage's last step: 8 / 4 = 2 after a cancel, 12 / 4 = 3 after the whole drawing.
    std::uint16_t drv_x;
  } cases[] = {
      {"S<@2>ZK", 2, 2},  // after PD;PA8,0;
      {"S<@2>zK", 2, 2},
      {"S<@2>XK", 4, 3},  // any other key is taken and ignored
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.script);
    testing::Rig rig(c.script);
    rig.program->choose_dialect(input::DialectName::kHpgl);
    rig.open_drawing("PD;PA8,0;PA12,0;PD;");
    try {
      rig.program->menu_loop();
    } catch (const pc::KeysExhausted&) {
      ADD_FAILURE() << "the K after the run must reach the menu";
    }
    EXPECT_EQ(rig.program->report.counters.commands, c.commands);
    EXPECT_EQ(rig.program->driver.state().drv_x, c.drv_x);
    // The drawing has the pen down both after its second command and at its end, so 0 can only
    // come from the lift at the end of the run.
    EXPECT_EQ(rig.program->driver.state().pen_bits, 0) << "the pen is lifted";
    EXPECT_EQ(testing::colours_at(rig.screen, 15, 12), "3/15") << "the AUTO lamp lit again";
  }
}

// Drawings that would hold a careless interpreter: each must end, and
// draw only on the travel.
TEST(HpglDialect, HostileDrawingsEnd) {
  // The rows combine huge coordinates with tiny steps, scales of no extent, strings without a
  // terminator, and escapes cut short or announcing bytes that never come. A hatch spacing of
  // 0.00000001 units over a height of 400 would mean 4e10 lines, for instance, if every one were
  // drawn.
  const char* drawings[] = {
      "PA1e400,5;PD9999999999999999999999999999999999999999,1;",
      "SC0,0,0,0;PA5,5;PD10,10;",
      "LT2,0.0001;PD99999999999,0;",
      "PA0,0;PM0;PD400,0,400,400;PM2;FT3,0.00000001;FP;",
      "SI99999999,9999999;LBabc\x03",
      "CI999999999999;AA0,0,99999999999;WG1e30,0,360;",
      "LT1;CI1000000;BZ0,0,1e300,1e300,-1e300,5;",
      "PE>\x7f\x7f\x7f\x7f\x7f\x7f\x7f\x7f\x7f\x7f\x7f\xbf;PE:::<<<===",
      "DT",
      "LB",
      "\x1b%",
      "\x1b*b99999999W",
      "UL1,1e308,1e308;LT1;PD4000,0;",
      "UL1,0,1e-300;LT1,0.0001;PD99999999,0;",
      "SD4,32767;LBabc\x03SD3,0.0001;LBabc\x03SD2,1,4,1e-300;LO9;LBabc\x03",
      "SD1,14;LB\xc4\x8d\xff\xfe\xed\xa0\x80\xf4\x90\x80\x80\x03BP1,\"",
  };
  for (const char* drawing : drawings) {
    SCOPED_TRACE(drawing);
    DialectRig rig(1000, 1000);
    // That the drawing ends has no check of its own: one that does not would hang the test here.
    rig.draw(drawing);
    for (const auto& move : rig.port.moves) {
      // 1000 itself is allowed, since the far edge belongs to the travel.
      EXPECT_LE(move.x, 1000);
      EXPECT_LE(move.y, 1000);
    }
  }
}

struct BatchOutcome {
  std::string out, err;
};

// Writes the text to a file, runs the application on it with the options placed before the file
// name, and returns all it printed. The exit code is dropped; callers judge by the text.
BatchOutcome run_batch(const std::string& drawing_text, const std::vector<std::string>& options) {
  namespace fs = std::filesystem;
  // A fixed name, because the application's messages quote the path: the hint test below builds
  // the same path for its expected text, and the two must change together.
  const fs::path drawing = fs::path(::testing::TempDir()) / "xy4140_hpgl_hint.hpgl";
  // The temporary stream closes at the end of this statement, so the text is on disk before the
  // run opens it.
  std::ofstream(drawing) << drawing_text;
  std::vector<std::string> arguments = {"xy4140", "--batch", "--pace", "none"};
  arguments.insert(arguments.end(), options.begin(), options.end());
  arguments.push_back(drawing.string());
  // Holds pointers into the strings of `arguments`, so it is filled only once that list is
  // complete; a later push_back could move the strings and leave them dangling.
  std::vector<const char*> argv;
  for (const auto& argument : arguments) argv.push_back(argument.c_str());
  std::FILE* out = std::tmpfile();
  std::FILE* err = std::tmpfile();
  app::run_application(static_cast<int>(argv.size()), argv.data(), out, err);
  BatchOutcome outcome;
  // The pairs hold pointers, so what is appended through the copies lands in `outcome`.
  for (auto [stream, text] : {std::pair{out, &outcome.out}, std::pair{err, &outcome.err}}) {
    // Needed between the application's writing and the reading here, both to start at the
    // beginning and because C requires a repositioning when a stream changes from output to input.
    std::rewind(stream);
    for (int c; (c = std::fgetc(stream)) != EOF;) text->push_back(static_cast<char>(c));
    std::fclose(stream);
  }
  fs::remove(drawing);
  return outcome;
}

TEST(HpglDialect, TheXy4140DialectHintsAtAFullHpglDrawing) {
  struct HintCase {
    const char* name;
    const char* drawing;
    std::vector<std::string> options;
    std::string err;
  };
  const std::string drawing_name = (std::filesystem::path(::testing::TempDir()) / "xy4140_hpgl_hint.hpgl").string();
  // The hint needs most of the commands to be unknown here yet known to hpgl: IN and SC are 2 of
  // 3, while IN alone is 1 of 5 and PW alone 1 of 4. XX, YY and ZZ are 3 of 5, but hpgl does not
  // know them either. The names are listed alphabetically, not in the drawing's order. A drawing
  // that begins as HP-GL/2 and draws nothing gets a hint of its own; BP inside a label does not
  // count as such a beginning.
  const HintCase cases[] = {
      {"SC and IN unknown", "IN;SC0,1,0,1;PA1,1;", {},
       "xy4140: the drawing holds commands of a full HP-GL plotter (IN, SC): try --dialect hpgl\n"},
      {"IN alone is no sign", "IN;PA40,40;PD;PA80,40;PU;", {}, ""},
      {"the hpgl dialect knows them", "IN;SC0,1,0,1;PA1,1;", {"--dialect", "hpgl"}, ""},
      {"HP-GL/2 in PCL that draws nothing", "\x1b" "E\x1b%0BIN;SP1;PA0,0;PD400,0;\x1b%0A\x1b" "E", {},
       "xy4140: warning: " + drawing_name + " holds no command; nothing was drawn\n"
       "xy4140: the drawing is HP-GL/2 (ESC E, ESC %0B) and drew nothing: try --dialect hpgl\n"},
      {"BP first in a file that draws nothing", "BP;IN;SC0,1,0,1;PU;", {},
       "xy4140: the drawing is HP-GL/2 (BP) and drew nothing: try --dialect hpgl\n"},
      {"BP elsewhere", "IN;PA40,40;PD;PA80,40;PU;LBBP\x03", {}, ""},
      {"most commands unknown and known to the hpgl dialect", "PW0.3;NP8;LA1,4;WU0;TR0;PU40,40;PD80,40;", {},
       "xy4140: the drawing holds commands of a full HP-GL plotter (LA, NP, PW, TR, WU): try --dialect hpgl\n"},
      {"a few of them are no sign", "PW0.3;PU40,40;PD80,40;PU;", {}, ""},
      {"nor are commands no dialect knows", "XX;YY;ZZ;PA40,40;PD80,40;", {}, ""},
  };
  for (const HintCase& c : cases) {
    SCOPED_TRACE(c.name);
    const BatchOutcome outcome = run_batch(c.drawing, c.options);
    EXPECT_EQ(outcome.err, c.err);
    // The summary names the dialect only when an option chose it. An empty option list stands for
    // that here, so a row with some other option would need this check changed.
    EXPECT_EQ(outcome.out.find("dialect:") != std::string::npos, !c.options.empty()) << outcome.out;
  }
}

// The batch run: the summary names the dialect, and each page's preview is
// a file of its own beside the first.
TEST(HpglDialect, BatchRunWritesAPreviewPerPage) {
  namespace fs = std::filesystem;
  const fs::path folder = fs::path(::testing::TempDir()) / "xy4140_hpgl_pages";
  // Files left by an interrupted run would otherwise satisfy or break the existence checks below.
  fs::remove_all(folder);
  fs::create_directories(folder);
  const std::string drawing = (folder / "pages.hpgl").string();
  // Two PG but only two pages: the first PG is followed by a stroke, the second by a bare pen-up
  // move, which begins no page.
  std::ofstream(drawing) << "IN;PD400,0;PU;PG;PU800,0;PD800,400;PU;PG;PU0,0;";
  const std::string svg = (folder / "out.svg").string();
  const char* argv[] = {"xy4140", "--batch", "--pace", "none", "--dialect", "hpgl",
                        "--svg", svg.c_str(), drawing.c_str()};
  std::FILE* out = std::tmpfile();
  std::FILE* err = std::tmpfile();
  // The 9 is the number of entries in argv and must follow any change to that list.
  EXPECT_EQ(app::run_application(9, argv, out, err), 0);
  std::rewind(out);
  std::string summary;
  for (int c; (c = std::fgetc(out)) != EOF;) summary.push_back(static_cast<char>(c));
  std::fclose(out);
  std::fclose(err);
  EXPECT_NE(summary.find("\ndialect: hpgl (pages: 2)\n"), std::string::npos) << summary;
  EXPECT_NE(summary.find("unknown: 0\n"), std::string::npos) << summary;
  EXPECT_TRUE(fs::exists(folder / "out.svg"));
  EXPECT_TRUE(fs::exists(folder / "out-2.svg"));
  // Shows that the last PG leaves no empty preview; the first page keeps the plain name and
  // numbering starts at 2.
  EXPECT_FALSE(fs::exists(folder / "out-3.svg"));
  fs::remove_all(folder);
}

}  // namespace
}  // namespace xy
