#pragma once
// The PC's text colours as SGR parameters. The PC numbers its colours with
// blue in bit 0 and red in bit 2 (1 blue, 4 red); SGR numbers them the other
// way round (31 red, 34 blue), so the colour bits are swapped, not added.
// Foregrounds 8 to 15 are the bright ones (SGR 90-97); backgrounds are 0 to 7.

namespace xy::terminal {

// The SGR parameter of PC foreground `colour` (0 to 15): 30-37 or 90-97.
int sgr_foreground(int colour);
// The SGR parameter of PC background `colour` (0 to 7): 40-47.
int sgr_background(int colour);

}  // namespace xy::terminal
