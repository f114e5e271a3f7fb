#pragma once
// The steps lost at the end stops, summed up as marks: one per stop and
// stretch of it. A loss at a stop joins the last mark of that stop when the
// carriage stands within a step of the stretch the mark covers, so steps
// lost alternately at two stops in a corner make two marks, not one per
// step. Past kMostMarks marks every loss joins the last mark of its stop,
// which then stretches over all of them: no drawing makes more than a few
// thousand marks, and their memory stays small.

#include <cstddef>
#include <cstdint>
#include <vector>

#include "plotter/step_point.h"

namespace xy::preview {

struct LostMark {
  plotter::StepPoint first;          // where the first step was lost
  plotter::StepPoint low, high;      // the stretch of the stop the carriage slid along
  std::uint8_t step_code = 0;  // 0 Y-, 1 Y+, 2 X-, 3 X+
  std::uint64_t count = 0;
};

class LostMarks {
 public:
  static constexpr std::size_t kMostMarks = 2000;

  // Room for every mark at once: adding never allocates.
  LostMarks() { marks_.reserve(kMostMarks); }

  // `count` steps of `step_code` lost with the carriage at `at`.
  void add(plotter::StepPoint at, std::uint8_t step_code, std::uint32_t count);

  const std::vector<LostMark>& marks() const { return marks_; }
  std::uint64_t total() const { return total_; }

 private:
  std::vector<LostMark> marks_;
  std::size_t last_of_stop_[4] = {SIZE_MAX, SIZE_MAX, SIZE_MAX, SIZE_MAX};
  std::uint64_t total_ = 0;
};

}  // namespace xy::preview
