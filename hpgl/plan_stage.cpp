// The plan stage as a dialect of the drawing run: one stroke a command,
// drawn on the plotter side (plan_stage.h).

#include "hpgl/plan_stage.h"

#include <utility>

#include "hpgl/plan/cost.h"

namespace xy::hpgl {
namespace {

// The strokes ahead of the one drawn whose points are asked for early
// (plan::Drawing::fetch_points), after their ends (plan::fetch_ahead).
constexpr std::size_t kPointsAhead = 8;

std::optional<int> pen_of(std::int32_t pen) { return pen > 0 ? std::optional<int>(pen) : std::nullopt; }

// A place on the travel as the driver's whole steps (0 to 65535).
CarriagePlace carriage_of(plan::StepPoint at) {
  return {static_cast<std::uint16_t>(at.x), static_cast<std::uint16_t>(at.y)};
}

void drive_to(PenMotion& motion, plan::StepPoint at) {
  const CarriagePlace place = carriage_of(at);
  motion.plot_to_steps(static_cast<std::int16_t>(place.x), static_cast<std::int16_t>(place.y));
}

OrderFigures order_figures(const plan::Figures& figures) {
  return {figures.plotting_periods(), figures.pen_changes, figures.pen_up_travel_millimetres()};
}

}  // namespace

PlanStage::PlanStage(PenMotion& motion, CommandReport& report, system::InputFile& plot_file)
    : motion_(&motion), report_(&report), hpgl_(collector_, report, plot_file) {
  hpgl_.travel_clip = hpgl::TravelClip::kWindowOnly;
}

void PlanStage::begin_run() {
  skip_ = std::exchange(settings.start_after, 0);
  const CarriagePlace carriage = motion_->carriage();
  origin_pen_ = {carriage.x, carriage.y};
  collector_.begin({0, 0}, motion_->step_delay());
  hpgl_.begin_run();
  planned_.reset();
  read_ = false;
  next_ = held_ = done_ = 0;
  ask_first_pen_ = false;
  pen_in_ = 1;
  page_ = 1;
  pen_down_ = false;
  pen_changes_ = 0;
  whole_run_ = false;
}

bool PlanStage::next_command() {
  if (!read_) {
    read_ = true;
    read_drawing();
    if (skip_ > 0 && !skip_to_start()) return false;
  }
  const plan::Order& order = planned_->order;
  if (next_ < order.size()) {
    held_ = next_++;
    return true;
  }
  // The end of the plan: the carriage goes where the file leaves it.
  if (done_ == order.size() && !order.empty()) {
    lift();
    if (motion_->carriage() != carriage_of(planned_->park)) drive_to(*motion_, planned_->park);
    whole_run_ = skip_ == 0;
  }
  if (planned_->failure) throw *planned_->failure;
  return false;
}

void PlanStage::execute_command() {
  const plan::Drawing& drawing = planned_->drawing;
  const plan::Visit& visit = planned_->order[held_];
  plan::fetch_ahead(drawing, planned_->order, held_);
  if (held_ + kPointsAhead < planned_->order.size()) drawing.fetch_points(planned_->order[held_ + kPointsAhead].stroke);
  const plan::StrokeStyle& style = drawing.style(visit.stroke);
  // Generators set the speed before the move to the strokes it is for: the
  // pen-up move goes at the speed of the stroke it leads to.
  motion_->set_step_delay(style.step_delay);
  // The pen is still down only where this stroke is drawn on from the last.
  if (!pen_down_) begin_stroke(style, plan::entry_point(drawing, visit));
  bool entry = true;
  plan::for_each_point(drawing, visit, [&](plan::StepPoint at) {
    if (!entry) drive_to(*motion_, at);
    entry = false;
  });
  if (!next_drawn_on(held_)) lift();
  ++done_;
}

void PlanStage::begin_stroke(const plan::StrokeStyle& style, plan::StepPoint entry) {
  change_paper_and_pen(style);
  if (motion_->carriage() != carriage_of(entry)) drive_to(*motion_, entry);
  motion_->set_pen(4);
  pen_down_ = true;
}

void PlanStage::change_paper_and_pen(const plan::StrokeStyle& style) {
  if (style.page != page_) {
    page_ = style.page;
    motion_->new_page(static_cast<int>(page_), pen_of(pen_in_));
  }
  if (style.pen != pen_in_ || ask_first_pen_) {
    ask_first_pen_ = false;
    pen_in_ = style.pen;
    ++pen_changes_;
    motion_->change_pen(pen_of(pen_in_));
  }
}

void PlanStage::lift() {
  if (!pen_down_) return;
  motion_->set_pen(0);
  pen_down_ = false;
}

bool PlanStage::next_drawn_on(std::size_t index) const {
  const plan::Order& order = planned_->order;
  if (index + 1 >= order.size()) return false;
  const plan::Drawing& drawing = planned_->drawing;
  const plan::Visit& last = order[index];
  const plan::Visit& next = order[index + 1];
  return plan::drawn_on(drawing.style(last.stroke), plan::exit_point(drawing, last), drawing.style(next.stroke),
                        plan::entry_point(drawing, next));
}

void PlanStage::end_run() { lift(); }

std::uint64_t PlanStage::count_commands_left() { return planned_ ? planned_->order.size() - next_ : 0; }

RunExtent PlanStage::stop_extent(std::uint64_t, std::uint64_t) {
  return {done_, planned_ ? planned_->order.size() : 0};
}

std::unique_ptr<Dialect> PlanStage::copy_over(PenMotion& motion, CommandReport& report) const {
  std::unique_ptr<PlanStage> copy(new PlanStage(*this));
  copy->motion_ = &motion;
  copy->report_ = &report;
  copy->hpgl_.rebind(copy->collector_, report);
  return copy;
}

std::string PlanStage::summary_lines() const {
  return hpgl_.summary_lines() + (planned_ ? off_travel_line(planned_->off_travel) : std::string());
}

std::optional<PlanComparison> PlanStage::plan_comparison() const {
  if (settings.order != StrokeOrder::kPlan || !planned_) return std::nullopt;
  return PlanComparison{order_figures(planned_->planned), order_figures(planned_->file_order), whole_run_};
}

}  // namespace xy::hpgl
