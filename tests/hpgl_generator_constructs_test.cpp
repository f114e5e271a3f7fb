// The hpgl dialect on the constructs that plotutils, fig2dev, Dia, KiCad
// and hand-written 7475A and HP-GL/2 files use: each row a small drawing and
// the pen moves it must make, in whole steps (four plotter units), "U x,y"
// with the pen up and "D x,y" with it down, on the 420 x 297 mm travel
// unless a row says.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "driver/port.h"
#include "fakes/dialect_rig.h"

namespace xy {
namespace {

using testing::check;
using testing::DialectRig;

TEST(HpglGeneratorConstructs, Reading) {
  check({
      {"BP's picture name is a string", "BP1,\"HANDOUT\",2,1;PA40,40;PD80,40;", "U10,10 D20,10"},
      {"BP without a name", "BP;PA40,40;PD80,40;", "U10,10 D20,10"},
      {"a name with a semicolon in it", "BP1,\"A;PD0,0\";PA40,40;PD80,40;", "U10,10 D20,10"},
  });
}

TEST(HpglGeneratorConstructs, OpenPathsStayOpen) {
  check({
      {"PU before PM2: the closing edge is not drawn, an open L",
       "IN;SP1;PA1000,1000;PM0;PD;PA3000,1000,3000,3000;PU;PM2;EP;",
       "U250,250 D750,250 D750,750"},
      {"PM2 before PU: the closed triangle",
       "IN;SP1;PA1000,1000;PM0;PD;PA3000,1000,3000,3000;PM2;PU;EP;",
       "U250,250 D750,250 D750,750 D250,250 U750,750"},
      {"PM1 closes a subpath with the pen down, the next one stays open",
       "PA0,0;PM0;PD400,0,400,400;PM1;PU800,0;PD1200,0,1200,400;PU;PM2;EP;",
       "D100,0 D100,100 D0,0 U200,0 D300,0 D300,100"},
      {"a path ended by a pen-up move is not closed",
       "PA0,0;PM0;PD400,0,400,400;PU800,800;PD1200,800;PU;PM2;EP;",
       "D100,0 D100,100 U200,200 D300,200"},
      {"the fill closes every subpath all the same",
       "PA0,0;PM0;PD400,0,400,400;PU;PM2;FT3,200,0;FP;",
       "U25,25 D100,25 U100,75 D75,75 U100,100"},
      {"a rectangle is closed", "PA400,400;EA800,800;", "U100,100 D200,100 D200,200 D100,200 D100,100"},
  });
}

// IP0,4000,4000,0 puts P1 at the top: the user's +Y runs down the paper,
// and a positive angle turns clockwise there.
TEST(HpglGeneratorConstructs, ArcsFollowTheUserAxes) {
  check({
      {"AA: a quarter from the top of its centre to its right",
       "IN;IP0,4000,4000,0;SC0,10,0,10;SP1;PA5,0;PD;AA5,5,90,45;PU;",
       "U500,1000 D854,854 D1000,500"},
      {"AA on unmirrored axes turns to the left",
       "IN;IP0,0,4000,4000;SC0,10,0,10;SP1;PA5,0;PD;AA5,5,90,45;PU;",
       "U500,0 D854,146 D1000,500"},
      {"AR likewise", "IN;IP0,4000,4000,0;SC0,10,0,10;PA5,0;PD;AR0,5,-90,45;PU;",
       "U500,1000 D146,854 D0,500"},
      {"CI starts on the user's +X and turns clockwise on paper",
       "IN;IP4000,0,0,4000;SC0,10,0,10;PA5,5;CI5,90;",
       "U0,500 D500,1000 D1000,500 D500,0 D0,500 U500,500"},
      {"AT through its middle point whatever the axes",
       "IN;IP0,4000,4000,0;SC0,10,0,10;PA0,5;PD;AT5,0,10,5,45;PU;",
       "U0,500 D146,854 D500,1000 D854,854 D1000,500"},
      {"a wedge from the user's angle 0 toward their 90",
       "IN;IP0,4000,4000,0;SC0,10,0,10;PA5,5;EW5,0,90,90;",
       "U500,500 D1000,500 D500,0 D500,500"},
      {"a rectangle from its corner along the user's X first",
       "IN;IP0,4000,4000,0;SC0,10,0,10;PA0,0;EA5,5;",
       "U0,1000 D500,1000 D500,500 D0,500 D0,1000"},
  });
}

// PS0 to PS4 alone are the 7475A's paper-size codes; any other PS gives
// HP-GL/2's lengths in plotter units.
TEST(HpglGeneratorConstructs, PaperSizes) {
  check({
      {"PS4 is the A4 sheet, not a length of 4 units", "PS4;PA0,400;PD20000,400;", "U0,100 D2970,100"},
      {"PS4 leaves P1 and P2", "PS4;SC0,1,0,1;PA1,1;", "U2500,1875"},
      {"PS0 is the A3 sheet, on a larger travel", "PS0;PA0,400;PD40000,400;", "U0,100 D4200,100", 6000, 4000},
      {"PS3 is the large sheet too", "PS3;PA0,400;PD40000,400;", "U0,100 D4200,100", 6000, 4000},
      {"a length alone keeps the travel's other side", "PS4000;PA400,11000;PD400,20000;", "U100,2750 D100,2970"},
      {"a length of 4 with a width is HP-GL/2's", "PS4,4;PA0,0;PD400,0;", "D1,0"},
      {"PS2.5 is a length", "PS2.5;PA0,0;PD400,0;", "D1,0"},
  });
}

// UL index, pieces: the pattern LT index then draws, in percent of its
// length, pen down and up in turn.
TEST(HpglGeneratorConstructs, UserLineTypes) {
  check({
      {"1.6 mm dashes every 4 mm", "IN;SP1;UL1,40,60;LT1,4,1;PA0,400;PD800,400;",
       "U0,100 D16,100 U40,100 D56,100 U80,100 D96,100 U120,100 D136,100 U160,100 D176,100"},
      {"pieces scaled to their sum", "UL1,2,3;LT1,4,1;PA0,400;PD160,400;", "U0,100 D16,100"},
      {"adaptive: the user's pattern stretched to fit", "UL2,25,75;LT-2,10,1;PA0,400;PD600,400;",
       "U0,100 D19,100 U75,100 D94,100"},
      {"UL index alone: the type's own pattern again", "UL2,25,75;UL2;LT2,10,1;PA0,400;PD800,400;",
       "U0,100 D50,100 U100,100 D150,100"},
      {"UL; all of them", "UL2,25,75;UL;LT2,10,1;PA0,400;PD800,400;", "U0,100 D50,100 U100,100 D150,100"},
      {"a pattern of no length changes nothing", "UL2,0,0;LT2,10,1;PA0,400;PD800,400;",
       "U0,100 D50,100 U100,100 D150,100"},
      {"IN brings the types back", "UL2,25,75;IN;LT2,10,1;PA0,400;PD800,400;",
       "U0,100 D50,100 U100,100 D150,100"},
  });
}

// A user's piece of length 0 is a dot: the pen lowered where the stroke
// has come to, once a pattern.
TEST(HpglGeneratorConstructs, AUserPieceOfNoLengthIsADot) {
  DialectRig rig;
  EXPECT_EQ(rig.draw("UL3,0,100;LT3,10,1;PA0,400;PD800,400;"), "U0,100 U100,100");
  int lowered_in_place = 0;
  const auto& events = rig.port.events;
  for (std::size_t i = 0; i + 1 < events.size(); ++i)
    if (events[i] == testing::out(driver::kPenBit) && events[i + 1] == testing::wait(18000)) ++lowered_in_place;
  EXPECT_EQ(lowered_in_place, 2) << "a dot at 0 and at 10 mm";
}

// SI0.4,0.6: a character 40 steps wide and 60 high (the cap height), the
// next cell 60 steps on (proportional: the glyph's own width and 10 steps),
// a line 120 steps down. "/" draws from its cell's
// origin to its top right corner; "|" is a line at the middle of the cell
// from below the baseline.
TEST(HpglGeneratorConstructs, Labels) {
  check({
      {"CR returns to the carriage-return point LO and the label's start set",
       "SI0.4,0.6;PA2000,1000;LO18;LB/\r\x03PD2000,3000;", "U440,220 D480,280 U500,250 D500,750"},
      {"each line after a CR placed by LO as a label of its own", "SI0.4,0.6;LO7;PA2000,1000;LB//\r\n/\x03",
       "U400,250 D440,310 U460,250 D500,310 U460,130 D500,190 U520,130"},
      {"DI sets the carriage-return point", "SI0.4,0.6;PA400,800;LB/\x03" "DI;LB\r\n/\x03",
       "U100,200 D140,260 U160,80 D200,140 U220,80"},
      {"SD's height in points: cap height 0.7 of it", "SD4,20;SS;PA400,400;LB/\x03", "U100,100 D134,149 U152,100"},
      {"SD's pitch in characters an inch", "SD3,10;PA400,400;LB/\x03", "U100,100 D117,124 U125,100"},
      {"SI overrides the font's size", "SD4,20;SI0.4,0.6;PA400,400;LB/\x03", "U100,100 D140,160 U160,100"},
      {"SI; gives the font's size back", "SD4,20;SI0.4,0.6;SI;PA400,400;LB/\x03", "U100,100 D134,149 U152,100"},
      {"AD's size only once SA selects it", "AD4,20;PA400,400;LB/\x03" "SA;PA400,400;LB/\x03",
       "U100,100 D119,128 U100,100 D134,149 U152,100"},
      {"SS selects the standard font again", "SD4,20;AD3,10;SA;SS;PA400,400;LB/\x03", "U100,100 D134,149 U152,100"},
      {"proportional: each glyph its own width and a quarter width on", "SD2,1;SI0.4,0.6;PA400,400;LB|/\x03",
       "U100,90 D100,160 U110,100 D150,160 U160,100"},
      {"fixed: every glyph in a cell of 1.5 widths", "SI0.4,0.6;PA400,400;LB|/\x03",
       "U120,90 D120,160 U160,100 D200,160 U220,100"},
      {"proportional and right-aligned: the ink ends at the pen", "SD2,1;SI0.4,0.6;LO7;PA2000,400;LB|/\x03",
       "U450,90 D450,160 U460,100 D500,160 U510,100"},
      {"proportional and centred, hanging from the pen", "SD2,1;SI0.4,0.6;LO6;PA2000,400;LB|/\x03",
       "U475,30 D475,100 U485,40 D525,100 U535,40"},
      {"proportional, right-aligned at the top, offset", "SD2,1;SI0.4,0.6;LO19;PA2000,400;LB|/\x03",
       "U430,0 D430,70 U440,10 D480,70 U490,10"},
  });
}

// The same label written with codes beyond ASCII and in ASCII draws the
// same strokes.
TEST(HpglGeneratorConstructs, LabelCodesBeyondAscii) {
  struct Row {
    const char* name;
    std::string written, same_as;
  };
  const Row rows[] = {
      {"Roman-8 letters without their accents", "\xc1\xb4\xb6\xeb\xd2", "eCNSO"},
      {"Roman-8 ß", "\xde", "ss"},
      {"Roman-8 signs: the long dash, micro, pound", "\xf6\xf3\xbb", "-uL"},
      {"Roman-8 codes without a character are blank cells", "A\x9f\xff" "B", "A  B"},
      {"Roman-8 degree and plus-minus as in UTF-8", "\xb3\xfe", "°±"},
      {"UTF-8: a Czech pangram as its transliteration", "Příliš žluťoučký kůň úpěl ďábelské ódy",
       "Prilis zlutoucky kun upel dabelske ody"},
      {"UTF-8: typographic quotes and dashes", "„a“ ‚b‘ –", "\"a\" ,b' -"},
      {"UTF-8: no byte of a character is a control", "xčx", "xcx"},
      {"not UTF-8: each byte in Roman-8", "\xc3\x28", "u("},
      {"ISO 8859-1 where SD asks for it", "\x1b", "\x1b"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    DialectRig written, same_as;
    EXPECT_EQ(written.draw("SI0.4,0.6;PA400,400;LB" + row.written + "\x03"),
              same_as.draw("SI0.4,0.6;PA400,400;LB" + row.same_as + "\x03"));
  }
  DialectRig latin1, ascii, box, degree;
  EXPECT_EQ(latin1.draw("SD1,14;PA400,400;LB\xe9\xdf\x03"), ascii.draw("PA400,400;LBess\x03"));
  EXPECT_NE(degree.draw("PA400,400;LB\xb3\x03"), box.draw("PA400,400;LB\x7f\x03")) << "the font's own degree";
}

}  // namespace
}  // namespace xy
