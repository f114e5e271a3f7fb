#pragma once
// The drawing as SVG, decoded from the port bytes through the mechanism: in
// millimetres (one step is 0.1 mm), +Y up as on the plotter's bed, the
// lower left end stops at (0, 0).
//
// What it shows: every pen-down stroke in the colour of the pen that was in
// (SP; before any SP the pen of pen 1), strokes made with no pen in (after
// "SP;") faint and dashed, a pen lowered and raised without a step as a
// dot, the travel as a faint outline, and a red ring wherever steps were
// lost at an end stop: a ring where it began, a line along the stretch of
// the stop where the carriage slid meanwhile, and their count as its title.
//
// Each stroke is kept as few corners as keep it within two steps (0.2 mm)
// of the carriage's path: the mechanism reports only the places where the
// path turns, and a corner is stored only when the straight line from the
// last stored one cannot pass within two steps of every place since. So a
// staircase of steps along a line is one segment, and a plot of millions
// of steps stays a few megabytes.
//
// A straight move the mechanism follows at once comes as its two ends and
// the staircase's deviation d from the line between them: both ends are
// then held within 2 - d steps of the stroke, which keeps the whole line
// within 2 - d and so every place of the staircase within 2.

#include <cstdint>
#include <optional>
#include <string>

#include "platform/plotter/chunked_store.h"
#include "platform/plotter/mechanism.h"

namespace xy::platform {

class SvgDrawing final : public MechanismListener {
 public:
  // Follows `mechanism` (its travel, and its place for an open stroke).
  explicit SvgDrawing(const Mechanism& mechanism) : mechanism_(mechanism) {}

  void pen_changed(StepPoint at, bool pen_down) override;
  void turned(StepPoint at) override;
  void step_lost(StepPoint at, std::uint8_t step_code, std::uint32_t count) override;
  void went_straight(StepPoint from, StepPoint to, const driver::StepLine& line) override;

  // The operator has put pen `pen` in (SP), or taken every pen out (nullopt).
  void pen_inserted(std::optional<int> pen);
  // Makes room for what the next pulses add (called inside timer waits).
  void make_room() {
    store_.make_room();
    lost_.make_room();
  }

  // Writes what has been drawn so far to `path` through OutputFile (a
  // regular file replaced whole, so that a viewer never reads half a
  // drawing; a device or FIFO written in place); an error message when it
  // cannot.
  // Nothing is written when nothing has changed since the last write.
  std::string write(const std::string& path);
  // The SVG text (for tests).
  std::string render() const;

  // Pen strokes and dots so far, the one under way included.
  std::size_t stroke_count() const { return strokes_; }

 private:
  // A stroke starts with a header entry: x = kHeader, y = its pen.
  static constexpr std::int32_t kHeader = INT32_MIN;
  static constexpr std::int32_t kNoPen = INT32_MIN;
  // Steps lost in one go at one end stop: the stretch of the stop along
  // which the carriage slid while they were lost.
  struct LostMark {
    StepPoint first, last;
    std::uint8_t step_code = 0;
    std::uint64_t count = 0;
  };
  class Output;
  // What a write depends on: when it is the same, the file is too.
  struct Signature {
    std::size_t stored = 0, lost_marks = 0;
    std::uint64_t last_lost_count = 0;
    StepPoint position;
    bool drawing = false;
    std::int32_t pen = 0;
    bool operator==(const Signature&) const = default;
  };
  Signature signature() const;

  void start_stroke(StepPoint at);
  void end_stroke(StepPoint at);
  void add_corner(StepPoint at, double tolerance);
  void accept(StepPoint at, double tolerance);
  bool fits(StepPoint at) const;
  void render_to(Output& out) const;

  const Mechanism& mechanism_;
  std::optional<Signature> written_;
  std::int32_t pen_ = 1;
  bool drawing_ = false;
  std::size_t strokes_ = 0;
  ChunkedStore<StepPoint> store_;
  ChunkedStore<LostMark, 1024> lost_;

  // The stroke under way: the last stored corner, the last corner seen
  // since (not stored yet), and the directions from the stored corner that
  // pass within the tolerance of every place since.
  StepPoint anchor_;
  StepPoint candidate_;
  bool has_candidate_ = false;
  bool cone_open_ = true;  // no direction ruled out yet
  double low_x_ = 0, low_y_ = 0, high_x_ = 0, high_y_ = 0;
};

}  // namespace xy::platform
