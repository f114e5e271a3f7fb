#include "terminal/terminal_colours.h"

namespace xy::terminal {
namespace {

// PC colour 0-7 to the ANSI colour of the same hue: black, blue, green, cyan,
// red, magenta, brown (ANSI yellow), light grey (ANSI white).
constexpr int kAnsiOfPc[8] = {0, 4, 2, 6, 1, 5, 3, 7};

}  // namespace

int sgr_foreground(int colour) {
  colour &= 0x0F;
  return (colour < 8 ? 30 : 90) + kAnsiOfPc[colour & 7];
}

int sgr_background(int colour) { return 40 + kAnsiOfPc[colour & 7]; }

}  // namespace xy::terminal
