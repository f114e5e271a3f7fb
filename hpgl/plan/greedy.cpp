#include "hpgl/plan/greedy.h"

#include <algorithm>
#include <cstdint>
#include <limits>
#include <utility>
#include <vector>

#include "hpgl/plan/cost.h"
#include "hpgl/plan/point_tree.h"
#include "hpgl/plan/z_order.h"

namespace xy::hpgl::plan {
namespace {

// The places a group's strokes may be started from, numbered stroke after
// stroke: each with the visit it starts and where that visit ends, so that
// the search reads nothing of the drawing itself.
struct Starts {
  std::vector<PointTree::Entry> entries;
  std::vector<Visit> visit;                // entry to the visit it starts
  std::vector<StepPoint> exit;             // entry to where that visit ends
  std::vector<std::uint32_t> first_entry;  // a stroke's place in the group to its first entry
  std::uint32_t least_weight = std::numeric_limits<std::uint32_t>::max();

  void add(const Visit& v, StepPoint at, StepPoint end, std::uint32_t weight) {
    entries.push_back({at.x, at.y, static_cast<std::uint32_t>(entries.size()), weight});
    visit.push_back(v);
    exit.push_back(end);
  }
};

// The group's strokes in Z order of their first points (z_order.h, the
// plane cut to 16 bits a side), the file's order among those whose keys
// are equal: the search then finds what it looks for near what it looked
// at last, in memory as on the paper.
std::vector<std::uint32_t> in_z_order(const Drawing& drawing, std::span<const std::uint32_t> strokes) {
  std::int64_t min_x = INT64_MAX, min_y = INT64_MAX, max_x = INT64_MIN, max_y = INT64_MIN;
  for (const std::uint32_t stroke : strokes) {
    const StepPoint p = drawing.first_point(stroke);
    min_x = std::min<std::int64_t>(min_x, p.x), max_x = std::max<std::int64_t>(max_x, p.x);
    min_y = std::min<std::int64_t>(min_y, p.y), max_y = std::max<std::int64_t>(max_y, p.y);
  }
  int shift = 0;
  while ((std::max(max_x - min_x, max_y - min_y) >> shift) > 0xFFFF) ++shift;
  std::vector<std::uint64_t> keys(strokes.size());
  for (std::size_t i = 0; i < strokes.size(); ++i) {
    const StepPoint p = drawing.first_point(strokes[i]);
    keys[i] = z_key(static_cast<std::uint32_t>((p.x - min_x) >> shift),
                    static_cast<std::uint32_t>((p.y - min_y) >> shift));
  }
  const std::vector<std::uint32_t> order = sorted_by_key(keys);
  std::vector<std::uint32_t> sorted(strokes.size());
  for (std::size_t i = 0; i < strokes.size(); ++i) sorted[i] = strokes[order[i]];
  return sorted;
}

Starts starts_of(const Drawing& drawing, const std::vector<std::uint32_t>& strokes) {
  Starts starts;
  starts.first_entry.reserve(strokes.size() + 1);
  starts.entries.reserve(2 * strokes.size());
  starts.visit.reserve(2 * strokes.size());
  starts.exit.reserve(2 * strokes.size());
  for (std::size_t i = 0; i < strokes.size(); ++i) {
    // The strokes come in Z order, all over the drawing's memory.
    if (i + 32 < strokes.size()) drawing.fetch(strokes[i + 32]);
    const std::uint32_t stroke = strokes[i];
    const auto weight = static_cast<std::uint32_t>(pulse_periods(drawing.style(stroke).step_delay));
    starts.least_weight = std::min(starts.least_weight, weight);
    starts.first_entry.push_back(static_cast<std::uint32_t>(starts.entries.size()));
    const std::uint32_t last = drawing.point_count(stroke) - 1;
    const StepPoint first_point = drawing.first_point(stroke), last_point = drawing.last_point(stroke);
    if (drawing.closed(stroke)) {
      starts.add({stroke, 0, Direction::kForward}, first_point, first_point, weight);
    } else {
      starts.add({stroke, 0, Direction::kForward}, first_point, last_point, weight);
      if (last > 0) starts.add({stroke, last, Direction::kBackward}, last_point, first_point, weight);
    }
  }
  starts.first_entry.push_back(static_cast<std::uint32_t>(starts.entries.size()));
  return starts;
}

}  // namespace

void append_nearest_next(const Drawing& drawing, std::span<const std::uint32_t> group, std::uint64_t lift,
                         StepPoint& at, Order& order) {
  if (group.empty()) return;
  Starts starts = starts_of(drawing, in_z_order(drawing, group));
  std::vector<std::uint32_t> owner(starts.entries.size());  // entry to its stroke's place
  for (std::uint32_t place = 0; place + 1 < starts.first_entry.size(); ++place)
    for (std::uint32_t e = starts.first_entry[place]; e < starts.first_entry[place + 1]; ++e) owner[e] = place;
  PointTree tree(std::move(starts.entries));
  std::uint32_t near = PointTree::kNoId;  // an entry where the pen stands: where the search starts
  for (std::size_t drawn = 0; drawn < group.size(); ++drawn) {
    const std::uint32_t entry = *tree.cheapest(at, lift, starts.least_weight, near);
    const std::uint32_t place = owner[entry];
    const std::uint32_t first = starts.first_entry[place], past = starts.first_entry[place + 1];
    for (std::uint32_t e = first; e < past; ++e) tree.remove(e);
    order.push_back(starts.visit[entry]);
    at = starts.exit[entry];
    // The other end of a stroke with two, or the entry itself.
    near = past - first == 2 ? (entry == first ? first + 1 : first) : entry;
  }
}

}  // namespace xy::hpgl::plan
