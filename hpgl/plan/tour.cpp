/*
 * Prices changes to a path of strokes without making them: turn_gain() and move_gain() look only
 * at the joints a change touches and return new time less old. A joint is the pen-up move from one
 * stroke's exit to the next one's entry, charged at the speed of the stroke it leads to. write()
 * turns the final path back into visits.
 */
#include "hpgl/plan/tour.h"

#include "hpgl/plan/cost.h"

namespace xy::hpgl::plan {

Tour::Tour(const Drawing& drawing, StepPoint from, std::uint64_t lift, std::span<const Visit> visits)
    : path_(static_cast<std::uint32_t>(visits.size() + 1)), lift_(lift) {
  strokes_.reserve(visits.size() + 1);
  strokes_.push_back(Stroke{from, from, 1, 0});
  for (std::size_t i = 0; i < visits.size(); ++i) {
    fetch_ahead(drawing, visits, i);
    const Visit& visit = visits[i];
    Stroke stroke;
    stroke.given_entry = entry_point(drawing, visit);
    stroke.given_exit = exit_point(drawing, visit);
    stroke.weight = static_cast<std::uint32_t>(pulse_periods(drawing.style(visit.stroke).step_delay));
    stroke.first_point = visit.first_point;
    // Stroke 0 only marks a place and no joint leads to it, so its weight of 1 is left out of the
    // comparison.
    if (strokes_.size() > 1 && stroke.weight != strokes_[1].weight) one_speed_ = false;
    strokes_.push_back(stroke);
  }
}

// A stroke that begins where the last one ended costs nothing, not even the lift. 100 pulses at
// weight 3 with a lift of 40 cost 340.
std::uint64_t Tour::cost(StepPoint from, StepPoint to, std::uint32_t weight) const {
  const std::uint64_t pulses = pulses_between(from, to);
  return pulses == 0 ? 0 : pulses * weight + lift_;
}

// For a joint of 100 pulses either way, with weight 2 for a and 3 for b, the change is 200 - 300 =
// -100; the lift cancels out.
std::int64_t Tour::turned_joint_change(std::uint32_t a, std::uint32_t b) const {
  return static_cast<std::int64_t>(cost(entry(b), exit(a), weight(a))) -
         static_cast<std::int64_t>(cost(exit(a), entry(b), weight(b)));
}

std::int64_t Tour::turn_gain(std::uint32_t first, std::uint32_t last, std::uint64_t& work) const {
  const std::uint32_t before = previous(first);
  std::int64_t gain = static_cast<std::int64_t>(cost(exit(before), exit(last), weight(last))) -
                      static_cast<std::int64_t>(cost(exit(before), entry(first), weight(first)));
  if (const std::uint32_t after = next(last); after != kEnd) {
    gain += static_cast<std::int64_t>(cost(entry(first), entry(after), weight(after))) -
            static_cast<std::int64_t>(cost(exit(last), entry(after), weight(after)));
  }
  if (!one_speed_) {
    // Each joint inside the run is gone the other way, at the speed of
    // the stroke it now leads to.
    for (std::uint32_t s = first; s != last; s = next(s), ++work) gain += turned_joint_change(s, next(s));
  }
  return gain;
}

std::int64_t Tour::move_gain(std::uint32_t first, std::uint32_t last, std::uint32_t behind, bool turned,
                             std::uint64_t& work) const {
  const std::uint32_t before = previous(first);
  // Taken out: the chain's two joints become one.
  std::int64_t gain = -static_cast<std::int64_t>(cost(exit(before), entry(first), weight(first)));
  if (const std::uint32_t after = next(last); after != kEnd) {
    gain += static_cast<std::int64_t>(cost(exit(before), entry(after), weight(after))) -
            static_cast<std::int64_t>(cost(exit(last), entry(after), weight(after)));
  }
  // Put in behind `behind`: one joint becomes two.
  const std::uint32_t enters = turned ? last : first;
  const StepPoint in = turned ? exit(last) : entry(first);
  const StepPoint out = turned ? entry(first) : exit(last);
  gain += static_cast<std::int64_t>(cost(exit(behind), in, weight(enters)));
  // Were `behind` just before the chain, this joint would be the one to `first`, already taken out
  // above. With B moved behind C in the path A B C D, the joints A-B, B-C and C-D give way to A-C,
  // C-B and B-D.
  if (const std::uint32_t gap = next(behind); gap != kEnd) {
    gain += static_cast<std::int64_t>(cost(out, entry(gap), weight(gap))) -
            static_cast<std::int64_t>(cost(exit(behind), entry(gap), weight(gap)));
  }
  if (turned && !one_speed_)
    for (std::uint32_t s = first; s != last; s = next(s), ++work) gain += turned_joint_change(s, next(s));
  return gain;
}

// Both ends are set, so the stroke stays a single point whichever way it is turned; an open stroke
// would lose its far end.
void Tour::start_at(std::uint32_t stroke, std::uint32_t index, StepPoint at) {
  strokes_[stroke].given_entry = strokes_[stroke].given_exit = at;
  strokes_[stroke].first_point = index;
}

// `given` must be the visits the tour was built from, as stroke s is given[s - 1], and must not
// overlap `visits`, which is filled while `given` is still read.
void Tour::write(const Drawing& drawing, std::span<const Visit> given, std::span<Visit> visits) const {
  std::size_t written = 0;
  path_.for_each([&](std::uint32_t s) {
    if (s == 0) return;
    Visit visit = given[s - 1];
    if (turned(s)) visit.direction = visit.direction == Direction::kForward ? Direction::kBackward : Direction::kForward;
    if (drawing.closed(visit.stroke))
      visit.first_point = strokes_[s].first_point;
    else
      visit.first_point = visit.direction == Direction::kForward ? 0 : drawing.point_count(visit.stroke) - 1;
    visits[written++] = visit;
  });
}

}  // namespace xy::hpgl::plan
