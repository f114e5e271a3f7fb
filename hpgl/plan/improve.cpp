#include "hpgl/plan/improve.h"

#include <algorithm>
#include <deque>
#include <limits>
#include <vector>

#include "hpgl/plan/point_tree.h"
#include "hpgl/plan/tour.h"

namespace xy::hpgl::plan {
namespace {

constexpr std::uint32_t kNoNeighbour = std::numeric_limits<std::uint32_t>::max();
constexpr std::uint32_t kLongestChain = 3;
constexpr std::uint32_t kEnd = Tour::kEnd;
// The work of finding one end's neighbours, in moves weighed: about the
// time it takes beside them.
constexpr std::uint64_t kWorkOfNeighbours = 16;

// The ends of the tour's strokes, each named 2 s + k: k = 0 for the end
// the stroke entered by when the tour was made, 1 for the other. A stroke
// whose entry is its exit (a dot, a closed stroke) has one end, 2 s; where
// the pen stands has its exit only, 1. Each end knows the few ends of
// other strokes nearest it by L1 distance, found when first asked for: a
// search cut short by its bound never asks for most of them.
class Ends {
 public:
  Ends(const Tour& tour, std::uint32_t count) : tour_(tour), count_(count), tree_(entries_of(tour)) {
    neighbours_.assign(std::size_t{2} * tour.size() * count, kNoNeighbour);
    found_.assign(std::size_t{2} * tour.size(), false);
  }

  // The neighbours of `end`; `work` counts the finding of them.
  std::span<const std::uint32_t> around(std::uint32_t end, std::uint64_t& work) {
    const std::span<std::uint32_t> near(neighbours_.data() + std::size_t{end} * count_, count_);
    if (found_[end]) return near;
    found_[end] = true;
    work += kWorkOfNeighbours;
    // Two more than wanted: the stroke's own ends are among them.
    tree_.nearest_to(end, count_ + 2, scratch_);
    std::uint32_t kept = 0;
    for (const std::uint32_t id : scratch_)
      if (id / 2 != end / 2 && kept < count_) near[kept++] = id;
    return near;
  }
  // The end by which stroke s now enters, and the one it leaves by.
  std::uint32_t entry_of(std::uint32_t s) const {
    return tour_.single_point(s) || !tour_.turned(s) ? 2 * s : 2 * s + 1;
  }
  std::uint32_t exit_of(std::uint32_t s) const {
    if (s == 0) return 1;
    return tour_.single_point(s) || tour_.turned(s) ? 2 * s : 2 * s + 1;
  }
  bool enters_by(std::uint32_t end) const { return end != 1 && entry_of(end / 2) == end; }
  bool leaves_by(std::uint32_t end) const { return exit_of(end / 2) == end; }

 private:
  static std::vector<PointTree::Entry> entries_of(const Tour& tour) {
    std::vector<PointTree::Entry> entries;
    entries.reserve(2 * std::size_t{tour.size()});
    entries.push_back({tour.exit(0).x, tour.exit(0).y, 1, 1});
    for (std::uint32_t s = 1; s < tour.size(); ++s) {
      entries.push_back({tour.entry(s).x, tour.entry(s).y, 2 * s, 1});
      if (!tour.single_point(s)) entries.push_back({tour.exit(s).x, tour.exit(s).y, 2 * s + 1, 1});
    }
    return entries;
  }

  const Tour& tour_;
  std::uint32_t count_;
  PointTree tree_;
  std::vector<std::uint32_t> neighbours_;
  std::vector<bool> found_;
  std::vector<std::uint32_t> scratch_;
};

// Which end of a chain a near end is joined to.
enum class ChainEnd { kHead, kTail };

struct Move {
  enum class Kind { kNone, kTurn, kShift } kind = Kind::kNone;
  std::uint32_t first = 0, last = 0;  // the strokes at the ends of the run turned or the chain shifted
  std::uint32_t behind = 0;           // a shift: the stroke the chain goes behind
  bool turned = false;
  std::int64_t gain = 0;              // negative: time saved
};

// The moves a stroke takes part in, weighed.
class Search {
 public:
  Search(const Tour& tour, Ends& ends, const ImprovementBounds& bounds)
      : tour_(tour), ends_(ends), bounds_(bounds) {}

  std::uint64_t work = 0;

  // The move that saves the most among those that join an end of stroke
  // s to one of its neighbours.
  Move best_for(std::uint32_t s) {
    best_ = Move{};
    for (const std::uint32_t end : ends_.around(ends_.exit_of(s), work))
      if (end != kNoNeighbour && ends_.leaves_by(end)) turn_joining_exits(s, end / 2);
    if (s == 0) return best_;
    for (const std::uint32_t end : ends_.around(ends_.entry_of(s), work))
      if (end != kNoNeighbour && ends_.enters_by(end)) turn_joining_entries(s, end / 2);
    // Chains with s first, joined by its entry; with s last, by its exit.
    std::uint32_t last = s, first = s;
    for (std::uint32_t length = 1; length <= kLongestChain; ++length) {
      if (last != kEnd) shifts_of(s, last, ends_.entry_of(s), ChainEnd::kHead);
      if (first != kEnd && first != 0) shifts_of(first, s, ends_.exit_of(s), ChainEnd::kTail);
      if (last != kEnd) last = tour_.next(last);
      if (first != kEnd && first != 0) first = tour_.previous(first);
    }
    return best_;
  }

 private:
  void consider(const Move& move) {
    if (move.gain < best_.gain) best_ = move;
  }

  bool too_long(std::uint32_t first, std::uint32_t last) const {
    return !tour_.one_speed() && tour_.position(last) - tour_.position(first) >= bounds_.longest_mixed_turn;
  }

  // 2-opt joining the exits of a and b: the run after the earlier of them
  // up to the later turned round.
  void turn_joining_exits(std::uint32_t a, std::uint32_t b) {
    if (tour_.position(b) < tour_.position(a)) std::swap(a, b);
    const std::uint32_t first = tour_.next(a), last = b;
    if (too_long(first, last)) return;
    ++work;
    consider({Move::Kind::kTurn, first, last, 0, false, tour_.turn_gain(first, last, work)});
  }

  // 2-opt joining the entries of a and b: the earlier up to the one before
  // the later turned round.
  void turn_joining_entries(std::uint32_t a, std::uint32_t b) {
    if (tour_.position(b) < tour_.position(a)) std::swap(a, b);
    const std::uint32_t first = a, last = tour_.previous(b);
    if (too_long(first, last)) return;
    ++work;
    consider({Move::Kind::kTurn, first, last, 0, false, tour_.turn_gain(first, last, work)});
  }

  // Or-opt moves of the chain from first to last towards the ends near
  // `end`, its head's entry or its tail's exit: behind a stroke leaving by
  // a near end (the chain turned when the tail joins it), before one
  // entering by it (turned when the head joins it).
  void shifts_of(std::uint32_t first, std::uint32_t last, std::uint32_t end, ChainEnd joined) {
    for (const std::uint32_t near : ends_.around(end, work)) {
      if (near == kNoNeighbour) continue;
      const std::uint32_t other = near / 2;
      if (in_chain(other, first, last)) continue;
      if (ends_.leaves_by(near)) shift(first, last, other, joined == ChainEnd::kTail);
      if (ends_.enters_by(near)) shift(first, last, tour_.previous(other), joined == ChainEnd::kHead);
    }
  }

  bool in_chain(std::uint32_t s, std::uint32_t first, std::uint32_t last) const {
    for (std::uint32_t t = first;; t = tour_.next(t)) {
      if (t == s) return true;
      if (t == last) return false;
    }
  }

  void shift(std::uint32_t first, std::uint32_t last, std::uint32_t behind, bool turned) {
    if (behind == tour_.previous(first) || in_chain(behind, first, last)) return;  // where it is
    ++work;
    consider({Move::Kind::kShift, first, last, behind, turned, tour_.move_gain(first, last, behind, turned, work)});
  }

  const Tour& tour_;
  Ends& ends_;
  const ImprovementBounds& bounds_;
  Move best_;
};

// The strokes whose joints a move changes, found before it is made.
std::vector<std::uint32_t> touched_by(const Tour& tour, const Move& move) {
  std::vector<std::uint32_t> strokes{tour.previous(move.first), move.first, move.last, tour.next(move.last)};
  if (move.kind == Move::Kind::kShift) {
    strokes.push_back(move.behind);
    strokes.push_back(tour.next(move.behind));
  }
  std::erase(strokes, kEnd);
  return strokes;
}

std::uint64_t make(Tour& tour, const Move& move) {
  if (move.kind == Move::Kind::kTurn) return tour.turn(move.first, move.last);
  return tour.move(move.first, move.last, move.behind, move.turned);
}

// Moves made while they save time, the strokes they touched weighed again,
// until none saves or the work's bound is reached.
void search_moves(Tour& tour, const ImprovementBounds& bounds, std::uint64_t budget) {
  Ends ends(tour, bounds.neighbours);
  Search search(tour, ends, bounds);
  std::deque<std::uint32_t> queue;
  std::vector<bool> queued(tour.size(), true);
  for (std::uint32_t s = 0; s != kEnd; s = tour.next(s)) queue.push_back(s);
  while (!queue.empty() && search.work < budget) {
    const std::uint32_t s = queue.front();
    queue.pop_front();
    queued[s] = false;
    const Move move = search.best_for(s);
    if (move.kind == Move::Kind::kNone) continue;
    const std::vector<std::uint32_t> touched = touched_by(tour, move);
    search.work += make(tour, move);
    for (const std::uint32_t t : touched)
      if (!queued[t]) queued[t] = true, queue.push_back(t);
  }
}

// Each closed stroke started at the point that costs least between the
// stroke before it and the stroke after it.
void start_closed_strokes(const Drawing& drawing, std::span<const Visit> visits, Tour& tour) {
  for (std::uint32_t before = 0, s = tour.next(0); s != kEnd; before = s, s = tour.next(s)) {
    const std::uint32_t stroke = visits[s - 1].stroke;
    if (!drawing.closed(stroke)) continue;
    const std::uint32_t after = tour.next(s);
    const auto cost_from = [&](StepPoint at) {
      return tour.cost(tour.exit(before), at, tour.weight(s)) +
             (after != kEnd ? tour.cost(at, tour.entry(after), tour.weight(after)) : 0);
    };
    const auto points = drawing.points(stroke);
    std::uint32_t best = tour.first_point(s);
    std::uint64_t least = cost_from(tour.entry(s));
    for (std::uint32_t i = 0; i + 1 < points.size(); ++i) {
      const std::uint64_t cost = cost_from(points[i]);
      if (cost < least) least = cost, best = i;
    }
    tour.start_at(s, best, points[best]);
  }
}

}  // namespace

void improve(const Drawing& drawing, StepPoint from, std::uint64_t lift, const ImprovementBounds& bounds,
             std::uint64_t work, std::span<Visit> visits) {
  if (visits.empty()) return;
  const std::vector<Visit> given(visits.begin(), visits.end());
  Tour tour(drawing, from, lift, given);
  // Closed strokes started well between the strokes nearest next found
  // them among, then the moves, then the starts again between their new
  // neighbours.
  start_closed_strokes(drawing, given, tour);
  search_moves(tour, bounds, work);
  start_closed_strokes(drawing, given, tour);
  tour.write(drawing, given, visits);
}

}  // namespace xy::hpgl::plan
