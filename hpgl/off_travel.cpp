/*
 * Words a run's stroke counts as a summary line and a warning, with one helper choosing singular
 * or plural for both.
 */
#include "hpgl/off_travel.h"

namespace xy::hpgl {
namespace {

std::string strokes(std::uint64_t count) {
  return std::to_string(count) + (count == 1 ? " stroke" : " strokes");
}

}  // namespace

std::string off_travel_line(const OffTravel& off) {
  if (!off.any()) return {};
  return "off the travel: " + strokes(off.cut) + " cut, " + std::to_string(off.dropped) + " dropped\n";
}

std::string off_travel_warning(const OffTravel& off) {
  if (!off.any()) return {};
  std::string what;
  if (off.cut > 0) what = strokes(off.cut) + " cut at its edge";
  // The comma goes in only behind a cut part; dropped 2 alone gives "2 strokes not drawn".
  if (off.dropped > 0) what += (what.empty() ? "" : ", ") + strokes(off.dropped) + " not drawn";
  // With cut and whole both 0, the any() test above leaves only dropped strokes, hence "wholly".
  return "warning: the drawing lies " + std::string(off.cut == 0 && off.whole == 0 ? "wholly" : "partly") +
         " off the travel (" + what + "): --fit scales it onto the travel, --offset X,Y moves it by X and Y mm";
}

}  // namespace xy::hpgl
