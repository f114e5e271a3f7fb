#pragma once
// The drawing as SVG, decoded from the port bytes through the mechanism: in
// millimetres (one step is 0.1 mm, one user unit a millimetre), +Y up as on
// the plotter's bed, the lower left end stops at (0, 0).
//
// What it shows: every pen-down stroke in the colour of the pen that was in
// (SP; before any SP the pen of pen 1), in a <g class="pen-N"> per pen
// inside <g id="strokes">; strokes made with no pen in (after "SP;") faint
// and dashed in a group of class "no-pen"; a pen lowered and raised without
// a step as a dot; the pen-up travel between strokes as faint thin lines;
// the travel as a faint outline (<rect id="travel">); a red ring wherever
// steps were lost at an end stop, one per stop and stretch (LostMarks),
// their count as its title; and below it all a legend: the pens with their
// colours and lengths, the pen-up travel, the lost steps, the travel, a
// scale bar in millimetres and the notes it is given (a plan's figures).
//
// The view is the whole travel, or with `fit` the drawing's bounds with a
// margin. Each stroke is kept as few corners as keep it within 0.02 mm of
// the places the mechanism told (StrokeSimplifier).
//
// Memory stays the same whatever the drawing's size: a stroke goes to a
// scratch file (SvgSpool) as it ends, a long one while it is drawn, and a
// write puts the file together from the spools and what is under way. When
// made live, the drawing writes itself every few seconds from inside the
// timer waits, so that a browser's refresh shows a long plot's progress.

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "plotter/drawing_sink.h"
#include "preview/lost_marks.h"
#include "plotter/mechanism.h"
#include "preview/stroke_simplifier.h"
#include "preview/svg_file.h"

namespace xy::preview {

struct SvgOptions {
  bool fit = false;  // the view: the drawing's bounds with a margin, not the whole travel
};

class SvgDrawing final : public plotter::DrawingSink {
 public:
  // Follows `mechanism` (its travel, and its place for an open stroke).
  explicit SvgDrawing(const plotter::Mechanism& mechanism, SvgOptions options = {});

  void pen_changed(plotter::StepPoint at, bool pen_down) override;
  void turned(plotter::StepPoint at) override;
  void step_lost(plotter::StepPoint at, std::uint8_t step_code, std::uint32_t count) override;
  void went_straight(plotter::StepPoint from, plotter::StepPoint to, const driver::StepLine& line) override;

  // The operator has put pen `pen` in (SP), or taken every pen out
  // (nullopt), with the carriage at `at`.
  void pen_inserted(std::optional<int> pen, plotter::StepPoint at) override;
  // Inside the timer waits: the spools' buffers are emptied here, and a
  // live drawing is written when its time has come.
  void make_room() override;

  // From now on writes itself to `path` whenever `interval_ms` have passed
  // by `clock_ms` (milliseconds of a monotonic clock) since its last write.
  void set_live(std::string path, std::int64_t interval_ms, std::function<std::int64_t()> clock_ms);
  // Live writes made so far.
  std::uint64_t live_writes() const { return live_writes_; }

  // Lines of text the legend shows after its own entries, one an entry
  // (the figures of a plan beside the file order's); they replace those
  // given before.
  void set_notes(std::vector<std::string> notes);

  // Writes what has been drawn so far to `path` through OutputFile (a
  // regular file replaced whole, so that a viewer never reads half a
  // drawing; a device or FIFO written in place); an error message when it
  // cannot.
  // Nothing is written when nothing has changed since the last write.
  std::string write(const std::string& path);
  // The SVG text (for tests).
  std::string render();

 private:
  static constexpr std::int32_t kNoPen = INT32_MIN;
  // A stroke's corners are buffered up to this many; a longer one goes on
  // to its spool while it is drawn.
  static constexpr std::size_t kBufferedCorners = 1024;
  // The part of the bed shown, in steps, and the legend's band below it.
  struct View {
    std::int64_t left = 0, bottom = 0, width = 0, height = 0;
    std::int64_t unit = 0;  // the legend's text height
    std::int64_t legend_height = 0;
  };
  // One entry of the legend.
  struct LegendEntry {
    enum class Kind { kPen, kPenUp, kLost, kTravel, kScale, kNote } kind;
    std::int32_t pen = 0;
    std::string text;
    std::int64_t scale = 0;  // steps, for kScale
  };
  std::vector<LegendEntry> legend_entries(const View& view) const;
  // Steps from the row's start to the entry's start, row by row.
  static std::int64_t entry_width(const LegendEntry& entry, std::int64_t unit);
  // Steps of the entry's mark before its text.
  static std::int64_t mark_width(const LegendEntry& entry, std::int64_t unit);

  void start_stroke(plotter::StepPoint at);
  void end_stroke(plotter::StepPoint at);
  void corner(plotter::StepPoint at, double tolerance);
  void store(plotter::StepPoint at);
  void put_group(SvgOutput& out, std::int32_t pen, std::optional<std::int32_t>& group) const;
  void put_points(SvgOutput& out, const std::vector<plotter::StepPoint>& points, bool first) const;
  void put_stroke_end(SvgOutput& out, const std::vector<plotter::StepPoint>& points, bool dot,
                      std::optional<std::int32_t>& group) const;
  void flush_corners();

  View view() const;
  void render_to(SvgOutput& out, int descriptor);
  void render_header(SvgOutput& out, const View& view) const;
  void render_open_stroke(SvgOutput& out) const;
  void render_pen_up(SvgOutput& out, int descriptor);
  void render_lost(SvgOutput& out) const;
  void render_legend(SvgOutput& out, const View& view) const;

  const plotter::Mechanism& mechanism_;
  SvgOptions options_;
  std::uint64_t changes_ = 0;  // events told so far: a write depends on them
  // What the last write showed: the events told and the carriage's place.
  std::optional<std::pair<std::uint64_t, plotter::StepPoint>> written_;
  std::int32_t pen_ = 1;
  bool drawing_ = false;

  SvgSpool strokes_;
  std::optional<std::int32_t> spool_group_;  // the pen of the spool's open group
  bool streaming_ = false;                   // the stroke under way is open in the spool
  std::vector<plotter::StepPoint> corners_;           // its stored corners not in the spool yet
  StrokeSimplifier simplifier_;
  plotter::StepPoint last_stored_;
  std::map<std::int32_t, double> lengths_;   // steps drawn per pen, stored corners
  plotter::StepBounds bounds_;                        // of the stored corners and dots

  SvgSpool pen_up_;
  // Pen-up moves go into <path> elements of this many moves each.
  static constexpr std::uint32_t kPenUpMovesPerPath = 1000;
  std::uint32_t pen_up_moves_ = 0;      // in the spool's open path
  std::optional<plotter::StepPoint> lifted_at_;  // where the pen last went up
  double pen_up_length_ = 0;

  LostMarks lost_;
  std::vector<std::string> notes_;

  std::string live_path_;
  std::int64_t live_interval_ms_ = 0;
  std::function<std::int64_t()> clock_ms_;
  std::int64_t last_live_ms_ = 0;
  std::uint32_t waits_since_look_ = 0;
  std::uint64_t live_writes_ = 0;
};

}  // namespace xy::preview
