// The hpgl dialect on the constructs that plotutils, fig2dev, Dia, KiCad
// and hand-written 7475A and HP-GL/2 files use: each row a small drawing and
// the pen moves it must make, in whole steps (four plotter units), "U x,y"
// with the pen up and "D x,y" with it down, on the 420 x 297 mm travel
// unless a row says.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "fakes/dialect_rig.h"

namespace xy {
namespace {

using testing::check;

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
       "U500,500 U0,500 D500,1000 D1000,500 D500,0 D0,500 U500,500"},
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

}  // namespace
}  // namespace xy
