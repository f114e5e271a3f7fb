#pragma once
// An order of a drawing's strokes: which stroke is drawn when, which way
// round, and, for a closed stroke, from which of its points. The order only
// names strokes; their points stay where the drawing holds them.

#include <cstdint>
#include <span>
#include <vector>

#include "hpgl/plan/drawing.h"

namespace xy::hpgl::plan {

enum class Direction : std::uint8_t { kForward, kBackward };

// One stroke of an order.
struct Visit {
  std::uint32_t stroke = 0;
  // The index among the stroke's points where the pen is lowered: 0 for an
  // open stroke drawn forward, its last for one drawn backward, any point
  // but the repeated last one for a closed stroke.
  std::uint32_t first_point = 0;
  Direction direction = Direction::kForward;
  bool operator==(const Visit&) const = default;
};

using Order = std::vector<Visit>;

// The drawing's own order: every stroke forward, as the file gives them.
Order file_order(const Drawing& drawing);

// Where the pen is lowered for `visit`.
inline StepPoint entry_point(const Drawing& drawing, const Visit& visit) {
  if (visit.first_point == 0) return drawing.first_point(visit.stroke);
  if (visit.first_point + 1 == drawing.point_count(visit.stroke)) return drawing.last_point(visit.stroke);
  return drawing.points(visit.stroke)[visit.first_point];
}

// Where the pen is lifted after `visit`: the stroke's other end, or, for a
// closed stroke, the point it started from.
StepPoint exit_point(const Drawing& drawing, const Visit& visit);

// Asks early for the stroke some visits after `index` of `visits`
// (Drawing::fetch): for a walk along an order that reads each stroke's
// ends and style.
inline void fetch_ahead(const Drawing& drawing, std::span<const Visit> visits, std::size_t index) {
  constexpr std::size_t kAhead = 32;
  if (index + kAhead < visits.size()) drawing.fetch(visits[index + kAhead].stroke);
}

// Calls f(StepPoint) for each point of `visit` in the order the pen goes
// through them: all the stroke's points once each, a closed stroke's
// first point again at its end.
template <class F>
void for_each_point(const Drawing& drawing, const Visit& visit, F&& f) {
  const auto points = drawing.points(visit.stroke);
  const auto count = static_cast<std::uint32_t>(points.size());
  if (!drawing.closed(visit.stroke)) {
    if (visit.direction == Direction::kForward)
      for (std::uint32_t i = 0; i < count; ++i) f(points[i]);
    else
      for (std::uint32_t i = count; i-- > 0;) f(points[i]);
    return;
  }
  // A closed stroke's last point repeats its first: its ring has count - 1
  // points, gone round once from first_point and back to it.
  const std::uint32_t ring = count - 1;
  std::uint32_t at = visit.first_point % ring;
  for (std::uint32_t i = 0; i <= ring; ++i) {
    f(points[at]);
    at = visit.direction == Direction::kForward ? (at + 1) % ring : (at + ring - 1) % ring;
  }
}

}  // namespace xy::hpgl::plan
