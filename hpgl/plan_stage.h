#pragma once
// The plan stage of the hpgl dialect: the drawing read whole into strokes,
// placed on the paper, cut to the travel, ordered by the plan (hpgl/plan/,
// --optimize) or as the file gives them, then drawn stroke by stroke.
//
// It is a dialect to the drawing run and pen motion to the hpgl dialect,
// with no loop of its own. Its first next_command runs the hpgl dialect
// through the whole file with a StrokeCollector as its pen motion (clipped
// to its window alone), places the strokes (plan/placement.h: placed before
// they are rounded, so that a drawing at negative coordinates plots with
// --fit), cuts them to the travel (plan/clip.h) and orders them. From then
// on each command of the run is one stroke, drawn on the plotter side: the
// new paper and the pen change when due, the step wait of the stroke, the
// pen-up move to where it begins, the pen down, its places, and the pen up
// again unless the next stroke begins on the step where it ends (with the
// same pen on the same page: it is drawn on). So the run's loop, cancel
// test, pause, progress and stop report work stroke by stroke, and a stop
// tells after which stroke of the plan it came.
//
// The plan depends only on the file and the options: the strokes are
// collected from the travel's origin, pen 1 in, and the plan begins there
// (plan::RunStart), wherever the carriage stands. So a run started with the
// same command line and --start-at N makes the same plan and goes on after
// its stroke N; the pen of the first stroke it draws is asked for when any
// stroke up to it is drawn with another pen than the first.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "hpgl/command_report.h"
#include "hpgl/dialect.h"
#include "hpgl/hpgl/interpreter.h"
#include "hpgl/off_travel.h"
#include "hpgl/pen_motion.h"
#include "hpgl/plan/drawing.h"
#include "hpgl/plan/figures.h"
#include "hpgl/plan/order.h"
#include "hpgl/plan/placement.h"
#include "hpgl/stroke_collector.h"
#include "system/input_file.h"

namespace xy::hpgl {

// The order the stage draws the strokes in.
enum class StrokeOrder {
  kFile,         // as the file gives them
  kPlan,         // the plan's (--optimize)
  kNearestNext,  // plain nearest next, the plan's yardstick (benchmarks)
};

struct PlanSettings {
  StrokeOrder order = StrokeOrder::kFile;
  plan::PlacementOptions placement;
  // The next run starts after this many strokes of the plan (--start-at),
  // and takes it: the runs after it start at the first.
  std::uint64_t start_after = 0;
};

// A drawing read, placed, cut and ordered: shared by a stage and its copies.
struct PlannedDrawing {
  plan::Drawing drawing;
  plan::Order order;
  OffTravel off_travel;
  // Where the file leaves the carriage at its end, placed and held on the travel.
  plan::StepPoint park;
  // The figures of the order drawn and of the file's own, each with the
  // move to `park` after its last stroke.
  plan::Figures planned, file_order;
  // The page limit, met while the file was read: the run stops with it once
  // the pages before it are drawn.
  std::optional<RunFailure> failure;
};

class PlanStage final : public Dialect {
 public:
  // Draws through `motion`, reports to `report`, reads `plot_file`; none of
  // them is owned.
  PlanStage(PenMotion& motion, CommandReport& report, system::InputFile& plot_file);

  PlanSettings settings;
  // The plotter's travel in whole steps: what the strokes are cut to.
  hpgl::TravelSteps& travel() { return hpgl_.travel; }

  void begin_run() override;
  // The first reads, places and orders the drawing; each one then holds
  // the next stroke.
  bool next_command() override;
  // Draws the stroke held.
  void execute_command() override;
  long bytes_taken() const override { return hpgl_.bytes_taken(); }
  void end_run() override;
  std::uint64_t count_commands_left() override;
  RunUnit unit() const override { return kStrokes; }
  // The strokes drawn whole (those skipped by a start part way among them)
  // of the plan's.
  RunExtent stop_extent(std::uint64_t done, std::uint64_t read) override;
  std::unique_ptr<Dialect> copy_over(PenMotion& motion, CommandReport& report) const override;
  // The hpgl dialect's lines, and the strokes off the travel when any were.
  std::string summary_lines() const override;
  std::optional<std::uint64_t> pen_changes() const override { return pen_changes_; }
  std::optional<PlanComparison> plan_comparison() const override;

  // The drawing as the last run read it; null before.
  const PlannedDrawing* planned() const { return planned_.get(); }

 private:
  PlanStage(const PlanStage&) = default;  // copy_over rebinds the copy
  // plan_stage_reading.cpp: the file read whole into strokes, placed, cut
  // and ordered.
  void read_drawing();
  plan::Drawing placed_strokes(OffTravel& off);
  void order_strokes(PlannedDrawing& planned) const;
  // The first run's start part way: the strokes before it skipped. False
  // (said for standard error) when the drawing ends before it.
  bool skip_to_start();
  // plan_stage.cpp: drawing one stroke.
  void begin_stroke(const plan::StrokeStyle& style, plan::StepPoint entry);
  void change_paper_and_pen(const plan::StrokeStyle& style);
  void lift();
  // True when the stroke after `index` in the order is drawn on from it.
  bool next_drawn_on(std::size_t index) const;

  PenMotion* motion_;
  CommandReport* report_;
  StrokeCollector collector_;
  hpgl::Interpreter hpgl_;  // the hpgl dialect, over collector_
  std::shared_ptr<const PlannedDrawing> planned_;
  bool read_ = false;              // the run has read its drawing
  std::uint64_t skip_ = 0;         // the run's start part way
  plan::StepPoint origin_pen_;     // where the pen stood as the run began
  std::size_t next_ = 0;           // the stroke read next, in the order
  std::size_t held_ = 0;           // the stroke read last
  std::size_t done_ = 0;           // strokes drawn whole, or skipped
  bool ask_first_pen_ = false;     // a start part way asks for the first stroke's pen
  std::int32_t pen_in_ = 1;
  std::uint32_t page_ = 1;
  bool pen_down_ = false;
  std::uint64_t pen_changes_ = 0;
  bool whole_run_ = false;         // every stroke drawn, from the first
};

}  // namespace xy::hpgl
