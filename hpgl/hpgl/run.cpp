// The hpgl dialect's side of a drawing run: the reader from the file's
// first byte, one mnemonic at a time through the command table, and the
// pen lifted at the end.

#include "hpgl/hpgl/interpreter.h"
#include "hpgl/numbers.h"

namespace xy::hpgl::hpgl {
namespace {

// Pen motion that moves nothing, for following commands only to count
// them and the strokes they draw, the carriage at `start` at first.
class NoMotion final : public PenMotion {
 public:
  explicit NoMotion(CarriagePlace start = {}) : carriage_(start) {}
  std::uint64_t strokes = 0;  // pens lowered

  void plot_to(float x, float y) override {
    carriage_ = {static_cast<std::uint16_t>(round_to_step(x)), static_cast<std::uint16_t>(round_to_step(y))};
  }
  void plot_to_steps(std::int16_t x, std::int16_t y) override {
    carriage_ = {static_cast<std::uint16_t>(x), static_cast<std::uint16_t>(y)};
  }
  void set_pen(std::uint8_t code) override { strokes += code != 0 ? 1 : 0; }
  void change_pen(std::optional<int>) override {}
  void new_page(int, std::optional<int>) override {}
  void draw_character(std::int16_t) override {}
  void set_char_matrix(std::uint16_t, std::uint16_t, std::uint16_t, std::uint16_t) override {}
  void set_step_delay(std::uint16_t periods) override { step_delay_ = periods; }
  std::uint16_t step_delay() const override { return step_delay_; }
  CarriagePlace carriage() const override { return carriage_; }

 private:
  CarriagePlace carriage_;
  std::uint16_t step_delay_ = 0;
};

}  // namespace

void Interpreter::begin_run() {
  reader_.restart();
  state = DialectState{};
  update_clip();
  pen_lowered_ = false;
  carriage_due_.reset();
  page_due_ = false;
  drawn_on_page_ = false;
  // The pen starts where the carriage stands.
  const CarriagePlace carriage = motion_->carriage();
  state.pen.at = {carriage.x * kUnitsPerStep, carriage.y * kUnitsPerStep};
  state.pen.carriage_return = state.pen.at;
  pages = 1;
  labels_cut = 0;
  escapes_before_ = reader_.escapes;
  input_ended_ = false;
  run_start_ = carriage;
  strokes_lifted_ = 0;
  lifted_before_end_.reset();
  pen_changes_ = 0;
  pen_out_owed_ = false;
  pen_put_away = false;
  off_travel = {};
  meant_ = {};
}

bool Interpreter::next_command() {
  input_ended_ = !reader_.next_mnemonic(mnemonic_);
  return !input_ended_;
}

void Interpreter::execute_command() {
  report_->command_executed();
  dispatch(mnemonic_);
}

// The last pen-up move is made (a closing PU0,0 parks the carriage), unless
// the run ended between two moves.
void Interpreter::end_run() {
  come_to_rest();
  report_->counters.commands += reader_.escapes - escapes_before_;
  lifted_before_end_ = strokes_lifted_;
  lift();
  // A pen taken out after the last stroke is put away unasked, once the
  // whole file has been drawn.
  pen_put_away = pen_out_owed_ && input_ended_;
  pen_out_owed_ = false;
  if (off_travel.any()) report_->messages.push_back(off_travel_warning(off_travel));
}

void Interpreter::ended_between_moves(CarriagePlace) { carriage_due_.reset(); }

std::uint64_t Interpreter::count_commands_left() {
  NoMotion motion;
  CommandReport report;
  const auto copy = copy_over(motion, report);
  std::uint64_t left = 0;
  while (copy->next_command()) {
    try {
      copy->execute_command();
    } catch (const RunFailure&) {
      // A page beyond the limit: counted like any command, read on.
    }
    ++left;
  }
  return left;
}

RunExtent Interpreter::stop_extent(std::uint64_t, std::uint64_t) {
  return {lifted_before_end_.value_or(strokes_lifted_), strokes_of_run()};
}

std::uint64_t Interpreter::strokes_of_run() {
  NoMotion motion(run_start_);
  CommandReport report;
  Interpreter copy(*this);
  copy.rebind(motion, report);
  file_->rewind();
  copy.begin_run();
  while (copy.next_command()) {
    try {
      copy.execute_command();
    } catch (const RunFailure&) {
      // A page beyond the limit: no stroke of it is drawn, read on.
    }
  }
  copy.end_run();
  return motion.strokes;
}

std::unique_ptr<Dialect> Interpreter::copy_over(PenMotion& motion, CommandReport& report) const {
  auto copy = std::make_unique<Interpreter>(*this);
  copy->motion_ = &motion;
  copy->report_ = &report;
  return copy;
}

std::string Interpreter::summary_lines() const {
  std::string lines = "dialect: hpgl (pages: " + std::to_string(pages) + ")\n";
  if (labels_cut > 0)
    lines += "labels cut: " + std::to_string(labels_cut) + " (at " + std::to_string(kLabelCapacity) +
             " bytes)\n";
  lines += off_travel_line(off_travel);
  if (pen_put_away) lines += "pen put away: at the end, without a prompt\n";
  return lines;
}

void Interpreter::dispatch(Mnemonic mnemonic) {
  if (const Handler handler = handler_of(mnemonic)) {
    (this->*handler)();
  } else {
    const char text[3] = {mnemonic.first, mnemonic.second, '\0'};
    report_->unknown(text);
  }
  reader_.end_command();
}

}  // namespace xy::hpgl::hpgl
