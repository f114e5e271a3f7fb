#pragma once
// The strokes of a drawing as the plan holds them: each a pen-down run
// between two lifts, as whole steps in the plotter's frame, with the pen it
// is drawn with, the speed it is drawn at and the page it is on.
//
// All points of all strokes lie in one flat array; stroke i owns the points
// from offsets[i] to offsets[i + 1]; its ends, style and count of points
// lie together beside. So the memory is that of the points and a few
// numbers a stroke, and nothing is copied when a plan reorders them: an
// order only names strokes (order.h).

#include <cstdint>
#include <span>
#include <vector>

namespace xy::hpgl::plan {

// A place in whole steps (0.1 mm) from the travel's lower left end stops.
struct StepPoint {
  std::int32_t x = 0, y = 0;
  bool operator==(const StepPoint&) const = default;
};

// What a stroke is drawn with.
struct StrokeStyle {
  std::int32_t pen = 1;            // the SP number; 0: no pen in the holder
  std::uint16_t step_delay = 4000;  // timer periods before each strobe
  std::uint32_t page = 1;          // 1 for the first page
  bool operator==(const StrokeStyle&) const = default;
};

class Drawing {
 public:
  // Starts a new stroke with `style`; the stroke before it ends.
  void begin_stroke(StrokeStyle style);
  // Adds a point to the stroke begun last (with none begun, a stroke of the
  // last style begun is). A point where the stroke already stands adds
  // nothing: the driver would spend a pen delay on a move of length zero
  // and draw no step.
  void add_point(StepPoint at);
  // The stroke begun last, with its points; a stroke with no point is
  // taken back (a lowered pen always stands somewhere: a dot has one).
  void end_stroke();

  // The strokes ended, each with at least one point, numbered from 0 in
  // the order they were begun (the file's order).
  std::size_t size() const { return strokes_.size(); }
  bool empty() const { return strokes_.empty(); }
  // The points of all strokes ended.
  std::size_t point_count() const { return points_.size(); }
  // The points of stroke `stroke`, in the order it was given them.
  std::span<const StepPoint> points(std::size_t stroke) const {
    return {points_.data() + offsets_[stroke], strokes_[stroke].point_count};
  }
  // How many points stroke `stroke` has.
  std::uint32_t point_count(std::size_t stroke) const { return strokes_[stroke].point_count; }
  // What stroke `stroke` is drawn with.
  const StrokeStyle& style(std::size_t stroke) const { return strokes_[stroke].style; }
  // The first and the last of its points.
  StepPoint first_point(std::size_t stroke) const { return strokes_[stroke].first; }
  StepPoint last_point(std::size_t stroke) const { return strokes_[stroke].last; }
  // A stroke that ends where it began, with at least one step between:
  // it may be drawn from any of its points.
  bool closed(std::size_t stroke) const {
    const Stroke& s = strokes_[stroke];
    return s.point_count >= 3 && s.first == s.last;
  }
  // Asks the processor early for what the calls above read of stroke
  // `stroke` (all but its points between the ends): an order other than
  // the file's reads the strokes all over the memory, and asked for some
  // strokes ahead, they come in while the ones before are read.
  void fetch(std::size_t stroke) const {
    __builtin_prefetch(&strokes_[stroke]);
    __builtin_prefetch(&offsets_[stroke]);
  }
  // And, some strokes after fetch(), for a walk through all its points:
  // the first of them.
  void fetch_points(std::size_t stroke) const { __builtin_prefetch(&points_[offsets_[stroke]]); }
  // Makes room for `strokes` strokes and `points` points in all.
  void reserve(std::size_t strokes, std::size_t points);

 private:
  // What a walk along an order reads of a stroke, together: one line of
  // the processor's cache.
  struct alignas(32) Stroke {
    StepPoint first, last;
    StrokeStyle style;
    std::uint32_t point_count = 0;
  };

  std::vector<StepPoint> points_;
  std::vector<std::uint32_t> offsets_{0};  // size() + 1 of them
  std::vector<Stroke> strokes_;
  bool open_ = false;  // a stroke is begun and not ended
  StrokeStyle open_style_;
};

}  // namespace xy::hpgl::plan
