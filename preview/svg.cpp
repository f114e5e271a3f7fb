/*
 * Turns what the mechanism reports into an SVG drawing. The corners of a stroke pass through
 * simplifier_ into corners_ and from there to the spool strokes_; moves with the pen up go to the
 * spool pen_up_, and lost steps are summed in lost_. write() and render() both end in render_to(),
 * which copies the spools and completes unfinished elements in the output only, so the drawing can
 * be written at any moment and then go on growing.
 */
#include "preview/svg.h"

#include "preview/pen_colours.h"

#include <algorithm>
#include <cmath>
#include <string>


namespace xy::preview {
namespace {


// In steps: places 3 apart in x and 4 in y are 5 apart.
double distance(plotter::StepPoint a, plotter::StepPoint b) {
  const auto dx = static_cast<double>(a.x - b.x), dy = static_cast<double>(a.y - b.y);
  return std::sqrt(dx * dx + dy * dy);
}

}  // namespace

SvgDrawing::SvgDrawing(const plotter::Mechanism& mechanism, SvgOptions options)
    : mechanism_(mechanism), options_(options) {
  // store() empties the vector once it holds kBufferedCorners, so recording a stroke does not
  // outgrow this room.
  corners_.reserve(kBufferedCorners + 4);
}

// --- The strokes as they are drawn -----------------------------------------

void SvgDrawing::start_stroke(plotter::StepPoint at) {
  drawing_ = true;
  streaming_ = false;
  simplifier_.start(at);
  corners_.clear();
  corners_.push_back(at);
  last_stored_ = at;
  bounds_.add(at);
  lengths_[pen_] += 0.0;
}

void SvgDrawing::store(plotter::StepPoint at) {
  corners_.push_back(at);
  // Lengths add up between stored corners, so they measure the line as drawn, not each step of the
  // carriage.
  lengths_[pen_] += distance(at, last_stored_);
  last_stored_ = at;
  bounds_.add(at);
  if (corners_.size() >= kBufferedCorners) flush_corners();
}

void SvgDrawing::corner(plotter::StepPoint at, double tolerance) {
  plotter::StepPoint stored;
  // The simplifier hands back the corner before `at`, so storing lags behind the reports: `at`
  // itself stays pending until a later place rules it in or the stroke ends.
  if (simplifier_.add(at, tolerance, stored)) store(stored);
}

// A long stroke goes on to the spool while it is drawn.
void SvgDrawing::flush_corners() {
  SvgOutput& out = strokes_.out();
  // The first batch opens the polyline and leaves its points attribute open for later ones. Until
  // put_stroke_end() closes it, nothing but points may go to this spool.
  if (!streaming_) {
    put_group(out, pen_, spool_group_);
    out.put("<polyline fill=\"none\" points=\"");
    put_points(out, corners_, true);
    streaming_ = true;
  } else {
    put_points(out, corners_, false);
  }
  corners_.clear();
}

void SvgDrawing::end_stroke(plotter::StepPoint at) {
  // The end is held to the tight tolerance; this call may release the corner before it, and
  // finish() below releases the last one pending.
  corner(at, StrokeSimplifier::kTolerance);
  plotter::StepPoint stored;
  if (simplifier_.finish(stored)) store(stored);
  // A single corner means the pen came down and never left its place, which gives a dot. The count
  // says this only for a stroke not yet begun on the spool, and put_stroke_end() looks at `dot`
  // only then.
  put_stroke_end(strokes_.out(), corners_, corners_.size() == 1, spool_group_);
  corners_.clear();
  streaming_ = false;
  drawing_ = false;
}

// The end of the stroke under way, `points` its corners not yet written:
// the rest of its polyline when it was begun on the spool, else the whole
// stroke in its pen's group (opened in `group` if need be), a dot when
// `dot`.
void SvgDrawing::put_stroke_end(SvgOutput& out, const std::vector<plotter::StepPoint>& points, bool dot,
                                std::optional<std::int32_t>& group) const {
  if (streaming_) {
    put_points(out, points, false);
    out.put("\"/>\n");
    return;
  }
  put_group(out, pen_, group);
  if (dot) {
    out.put("<circle cx=\"");
    out.millimetres(points.front().x);
    out.put("\" cy=\"");
    out.picture_y(points.front().y);
    out.put("\" r=\"0.15\"/>\n");
  } else {
    out.put("<polyline fill=\"none\" points=\"");
    put_points(out, points, true);
    out.put("\"/>\n");
  }
}

// Opens the group of `pen`'s strokes unless `group` is open for it already.
void SvgDrawing::put_group(SvgOutput& out, std::int32_t pen,
                           std::optional<std::int32_t>& group) const {
  // An empty optional equals no pen, so the first call opens a group without closing one before
  // it.
  if (group == pen) return;
  if (group) out.put("</g>\n");
  group = pen;
  if (pen == kNoPen) {
    out.put("<g class=\"no-pen\" stroke=\"#808080\" fill=\"#808080\" stroke-opacity=\"0.5\" "
            "fill-opacity=\"0.5\" stroke-dasharray=\"1,1\">\n");
    return;
  }
  out.put("<g class=\"pen-");
  out.put(std::to_string(pen));
  out.put("\" stroke=\"");
  out.put(pen_colour(pen));
  out.put("\" fill=\"");
  out.put(pen_colour(pen));
  out.put("\">\n");
}

void SvgDrawing::put_points(SvgOutput& out, const std::vector<plotter::StepPoint>& points,
                            bool first) const {
  // Only the leading point of a list may be written with `first` true; a batch that continues an
  // open list passes false for all its points.
  for (const plotter::StepPoint& p : points) {
    out.point(p, first);
    first = false;
  }
}

// --- What the mechanism tells ------------------------------------------------

void SvgDrawing::pen_changed(plotter::StepPoint at, bool pen_down) {
  // Counts reports that can alter the picture; write() compares the count to tell whether there is
  // anything new to write.
  ++changes_;
  if (!pen_down) {
    if (drawing_) end_stroke(at);
    lifted_at_ = at;
    return;
  }
  if (lifted_at_ && *lifted_at_ != at) {
    // A path of many moves, each "M from to": half the text of a polyline
    // per move.
    SvgOutput& out = pen_up_.out();
    if (pen_up_moves_ == 0)
      out.put("<path d=\"M");
    else
      out.put(" M", 2);
    out.point(*lifted_at_);
    out.put(" ", 1);
    out.point(at);
    // A count of 0 means that no path is open: the next move then begins a new one, and
    // render_pen_up() has nothing to close.
    if (++pen_up_moves_ == kPenUpMovesPerPath) {
      out.put("\"/>\n");
      pen_up_moves_ = 0;
    }
    pen_up_length_ += distance(*lifted_at_, at);
  }
  lifted_at_.reset();
  start_stroke(at);
}

void SvgDrawing::turned(plotter::StepPoint at) {
  ++changes_;
  if (drawing_) corner(at, StrokeSimplifier::kStaircaseTolerance);
}

// A straight move is drawn as its chord: the line between its two ends.
void SvgDrawing::went_straight(plotter::StepPoint from, plotter::StepPoint to, const driver::StepLine& line) {
  (void)line;
  ++changes_;
  if (!drawing_) return;
  // If `from` was just reported as a turn, it is still the pending corner, and naming it again
  // tightens its tolerance from 1 step to 0.2.
  corner(from, StrokeSimplifier::kTolerance);
  corner(to, StrokeSimplifier::kTolerance);
}

void SvgDrawing::step_lost(plotter::StepPoint at, std::uint8_t step_code, std::uint32_t count) {
  ++changes_;
  lost_.add(at, step_code, count);
}

void SvgDrawing::pen_inserted(std::optional<int> pen, plotter::StepPoint at) {
  const std::int32_t next = pen ? static_cast<std::int32_t>(*pen) : kNoPen;
  if (next == pen_) return;
  ++changes_;
  // The stroke must end before pen_ changes, since its group and length are booked under pen_.
  // With the pen down, a new stroke starts at the same place, so the line goes on in the next
  // pen's colour without a gap.
  const bool was_drawing = drawing_;
  if (was_drawing) end_stroke(at);
  pen_ = next;
  if (was_drawing) start_stroke(at);
}

// --- Writing -----------------------------------------------------------------

void SvgDrawing::make_room() {
  strokes_.out().flush_if_half_full();
  pen_up_.out().flush_if_half_full();
  // The clock is read on every 64th call only, which keeps the other calls cheap; an empty
  // live_path_ turns live writing off.
  if (live_path_.empty() || ++waits_since_look_ < 64) return;
  waits_since_look_ = 0;
  const std::int64_t now = clock_ms_();
  if (now - last_live_ms_ < live_interval_ms_) return;
  last_live_ms_ = now;
  if (!write(live_path_).empty()) live_path_.clear();  // the last write says what failed
  ++live_writes_;
}

void SvgDrawing::set_live(std::string path, std::int64_t interval_ms,
                          std::function<std::int64_t()> clock_ms) {
  live_path_ = std::move(path);
  live_interval_ms_ = interval_ms;
  clock_ms_ = std::move(clock_ms);
  // The interval counts from here, so the first live write comes no sooner than one interval
  // later.
  last_live_ms_ = clock_ms_();
}

std::string SvgDrawing::write(const std::string& path) {
  // The carriage's place belongs to the signature because the stroke or pen-up move under way is
  // drawn as far as it, and changes_ does not hold it.
  const std::pair<std::uint64_t, plotter::StepPoint> signature{changes_, mechanism_.position()};
  if (written_ == signature) return {};
  const auto scratch_error = [this] {
    const std::string message = strokes_.error();
    return message.empty() ? pen_up_.error() : message;
  };
  // A spool that has already failed ends the call before the file at `path` is begun.
  if (const std::string message = scratch_error(); !message.empty())
    return "writing the drawing " + path + " failed: " + message;
  std::string message =
      write_whole_file(path, [this](SvgOutput& out, int descriptor) { render_to(out, descriptor); });
  // A scratch file that failed while it was copied leaves the drawing short.
  if (message.empty() && !scratch_error().empty())
    message = "writing the drawing " + path + " failed: " + scratch_error();
  // Set on success only, so that a failed write is tried again at the next call even if nothing
  // has changed.
  if (message.empty()) written_ = signature;
  return message;
}

std::string SvgDrawing::render() {
  std::string text;
  {
    SvgOutput out(&text);
    // There is no file behind this output, hence -1 for the descriptor.
    render_to(out, -1);
  }
  return text;
}

void SvgDrawing::render_to(SvgOutput& out, int descriptor) {
  // Worked out once, so that the header and the legend agree on the same view.
  const View shown = view();
  render_header(out, shown);
  out.put("<g id=\"strokes\" fill=\"none\" stroke-width=\"0.3\" stroke-linecap=\"round\" "
          "stroke-linejoin=\"round\">\n");
  // SVG paints in document order: pen-up moves lie over the strokes, lost steps over both, and the
  // legend comes last.
  strokes_.copy_to(out, descriptor);
  render_open_stroke(out);
  out.put("</g>\n");
  render_pen_up(out, descriptor);
  render_lost(out);
  render_legend(out, shown);
  out.put("</svg>\n");
}

// The stroke under way, as far as it goes: its corners, the one pending
// and the carriage's place; then the last pen group closes.
void SvgDrawing::render_open_stroke(SvgOutput& out) const {
  // A copy, like `tail` below: closing the group here must not change what the spool believes is
  // open, as the next stroke goes on from there.
  std::optional<std::int32_t> group = spool_group_;
  if (drawing_) {
    std::vector<plotter::StepPoint> tail = corners_;
    plotter::StepPoint pending;
    if (simplifier_.pending(pending)) tail.push_back(pending);
    const plotter::StepPoint at = mechanism_.position();
    // This also leaves `tail` with at least one point when corners_ has just been flushed, so
    // front() below is valid.
    if (tail.empty() || tail.back() != at) tail.push_back(at);
    const bool dot =
        std::all_of(tail.begin(), tail.end(), [&](plotter::StepPoint p) { return p == tail.front(); });
    put_stroke_end(out, tail, dot, group);
  }
  if (group) out.put("</g>\n");
}

void SvgDrawing::render_pen_up(SvgOutput& out, int descriptor) {
  out.put("<g id=\"pen-up\" fill=\"none\" stroke=\"#3070e0\" stroke-width=\"0.1\" "
          "stroke-opacity=\"0.5\" stroke-dasharray=\"0.6,0.6\">\n");
  pen_up_.copy_to(out, descriptor);
  if (pen_up_moves_ > 0) out.put("\"/>\n");  // the path under way, closed in the copy only
  const plotter::StepPoint at = mechanism_.position();
  // The move under way reaches the spool only when the pen comes down, so until then it is drawn
  // here from the lift to the carriage.
  if (!drawing_ && lifted_at_ && *lifted_at_ != at) {
    out.put("<polyline points=\"");
    out.point(*lifted_at_);
    out.put(" ", 1);
    out.point(at);
    out.put("\"/>\n");
  }
  out.put("</g>\n");
}

void SvgDrawing::render_lost(SvgOutput& out) const {
  if (lost_.marks().empty()) return;
  out.put("<g id=\"lost-steps\" fill=\"none\" stroke=\"#ff0000\" stroke-width=\"0.5\">\n");
  static constexpr const char* kStops[4] = {"Y-", "Y+", "X-", "X+"};
  for (const LostMark& mark : lost_.marks()) {
    out.put("<g><title>");
    out.number(mark.count);
    out.put(mark.count == 1 ? " step lost at the " : " steps lost at the ");
    out.put(kStops[mark.step_code & 3]);
    out.put(" end stop</title><circle cx=\"");
    out.millimetres(mark.first.x);
    out.put("\" cy=\"");
    out.picture_y(mark.first.y);
    out.put("\" r=\"2\"/>");
    // Steps lost at one place show as the circle alone; a line is added only when the carriage
    // slid along the stop.
    if (mark.low != mark.high) {
      out.put("<polyline stroke-width=\"1\" stroke-opacity=\"0.6\" points=\"");
      out.point(mark.low);
      out.put(" ", 1);
      out.point(mark.high);
      out.put("\"/>");
    }
    out.put("</g>\n");
  }
  out.put("</g>\n");
}

}  // namespace xy::preview
