/*
 * Sums up the steps lost at the end stops, widening the last mark of the same stop where it can
 * and starting another otherwise.
 */
#include "preview/lost_marks.h"

#include <algorithm>

namespace xy::preview {
namespace {

bool near_stretch(const LostMark& mark, plotter::StepPoint at) {
  // A mark over x 10 to 14 takes in a loss at x 9 or 15 but not at 16, when y fits likewise.
  return at.x >= mark.low.x - 1 && at.x <= mark.high.x + 1 && at.y >= mark.low.y - 1 &&
         at.y <= mark.high.y + 1;
}

}  // namespace

void LostMarks::add(plotter::StepPoint at, std::uint8_t step_code, std::uint32_t count) {
  const std::uint8_t stop = step_code & 3;
  total_ += count;
  const std::size_t last = last_of_stop_[stop];
  if (last != SIZE_MAX && (near_stretch(marks_[last], at) || marks_.size() >= kMostMarks)) {
    LostMark& mark = marks_[last];
    mark.low = plotter::StepPoint{std::min(mark.low.x, at.x), std::min(mark.low.y, at.y)};
    mark.high = plotter::StepPoint{std::max(mark.high.x, at.x), std::max(mark.high.y, at.y)};
    mark.count += count;
    return;
  }
  last_of_stop_[stop] = marks_.size();
  marks_.push_back(LostMark{at, at, at, stop, count});
}

}  // namespace xy::preview
