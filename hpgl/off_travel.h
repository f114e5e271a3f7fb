#pragma once
// What of a drawing lay off the plotter's travel and was not drawn: the
// strokes (pen-down runs) cut at the travel's edge, whose parts on it were
// drawn, and those wholly off it. Nothing vanishes silently: a run that
// cut or dropped any says so on standard error and in the summary, and
// names the options that put the drawing on the travel.

#include <cstdint>
#include <string>

namespace xy::hpgl {

struct OffTravel {
  std::uint64_t whole = 0;    // wholly on the travel
  std::uint64_t cut = 0;      // partly off it: the parts on it drawn
  std::uint64_t dropped = 0;  // wholly off it: not drawn
  bool any() const { return cut > 0 || dropped > 0; }
};

// The summary's line, "off the travel: 3 strokes cut, 1 dropped" and its
// newline; empty when nothing was off the travel.
std::string off_travel_line(const OffTravel& off);

// The warning for standard error (no "xy4140: ", no newline), naming
// --fit and --offset; empty when nothing was off the travel.
std::string off_travel_warning(const OffTravel& off);

}  // namespace xy::hpgl
