// Progress that moves: the checkpoint tells the pulses of a move made pulse
// by pulse, the figures advance inside a long move at the real pace (on a
// clock the test turns), text printing plans and shows its progress as a
// drawing run does, and a drawing that grows while it is read is counted
// by its bytes.

#include <unistd.h>

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "console/drawing_progress.h"
#include "console/program.h"
#include "driver/port.h"
#include "fakes/plotter_rig.h"
#include "fakes/program_rig.h"
#include "pc/answering_keys.h"

namespace xy {
namespace {

using console::ProgressFigures;

// A program over the recording port, which makes every move pulse by pulse
// as a paced port does, after start-up: the pen up at (0, 0).
using PulsedProgram = testing::StartedProgram<pc::AnsweringKeys>;

class ScratchFile {
 public:
  explicit ScratchFile(const std::string& content) {
    char name[] = "/tmp/xy4140_moving_progress_XXXXXX.hpg";
    const int descriptor = ::mkstemps(name, 4);
    path_ = name;
    ::close(descriptor);
    std::ofstream(path_, std::ios::binary) << content;
  }
  ~ScratchFile() { ::unlink(path_.c_str()); }
  ScratchFile(const ScratchFile&) = delete;
  ScratchFile& operator=(const ScratchFile&) = delete;
  void append(const std::string& content) const {
    std::ofstream(path_, std::ios::binary | std::ios::app) << content;
  }
  const std::string& path() const { return path_; }

 private:
  std::string path_;
};

// What a run tells its observer of the moves' pulses.
class PulseSpy final : public hpgl::RunObserver {
 public:
  void run_started() override {}
  void command_done() override {}
  void pulses_made(std::uint32_t pulses) override { told.push_back(pulses); }
  void run_ended() override {}
  std::vector<std::uint32_t> told;
};

// Each figure shown with the clock's time then, and whether it came from
// inside a move.
struct Shown {
  double time;
  ProgressFigures figures;
  bool inside_move;
};

class TimedDisplay final : public console::ProgressDisplay {
 public:
  explicit TimedDisplay(const double& clock) : clock_(clock) {}
  void show(const ProgressFigures& figures) override { shown.push_back({clock_, figures, false}); }
  void show_inside_move(const ProgressFigures& figures) override {
    shown.push_back({clock_, figures, true});
  }
  void clear() override { ++cleared; }
  std::vector<Shown> inside_moves() const {
    std::vector<Shown> inside;
    for (const Shown& one : shown)
      if (one.inside_move) inside.push_back(one);
    return inside;
  }
  std::vector<Shown> shown;
  int cleared = 0;

 private:
  const double& clock_;
};

// The percentage never goes back.
void expect_percent_rises(const std::vector<Shown>& shown) {
  for (std::size_t i = 1; i < shown.size(); ++i) {
    SCOPED_TRACE("showing " + std::to_string(i));
    EXPECT_GE(shown[i].figures.percent, shown[i - 1].figures.percent);
  }
}

// Nor does the time left, counted against planned waits, ever grow.
void expect_time_left_falls(const std::vector<Shown>& shown) {
  for (std::size_t i = 1; i < shown.size(); ++i) {
    SCOPED_TRACE("showing " + std::to_string(i));
    ASSERT_TRUE(shown[i].figures.seconds_left && shown[i - 1].figures.seconds_left);
    EXPECT_LE(*shown[i].figures.seconds_left, *shown[i - 1].figures.seconds_left);
  }
}

// Each number told is the pulses made of the move under way; the sixteen
// pulses between two tellings run on over the moves.
TEST(MovePulses, TheCheckpointTellsEverySixteenthPulse) {
  struct Case {
    const char* name;
    const char* drawing;
    std::vector<std::uint32_t> told;
  };
  const Case cases[] = {
      {"one move of 100 steps", "PD;PA400,0;PU;", {16, 32, 48, 64, 80, 96}},
      {"two moves of 40 steps", "PD;PA160,0;PA160,160;PU;", {16, 32, 8, 24}},
      {"four moves of 10 steps", "PD;PA40,0;PA40,40;PA0,40;PA0,0;PU;", {6, 2}},
      {"the commands between moves do not start the count again", "PD;PA40,0;PU;PD;PA40,40;PU;", {6}},
      {"a move of 15 steps tells nothing", "PD;PA60,0;PU;", {}},
      {"a diagonal counts the pulses of both axes", "PD;PA80,80;PU;", {16, 32}},
  };
  for (const Case& row : cases) {
    SCOPED_TRACE(row.name);
    PulsedProgram setup;
    setup.open_file(row.drawing, "pulses");
    PulseSpy spy;
    setup.program.drawing_run.observer = &spy;
    setup.program.run_drawing();
    EXPECT_EQ(spy.told, row.told);
  }
}

// PD then one move of 5000 steps at 4001 periods a step: 16.8 s at the
// real pace, as an Inkscape file draws a whole path in one PD.
TEST(DrawingProgress, ALongSinglePdMovesTheFiguresDuringTheMove) {
  PulsedProgram setup;
  setup.open_file("PD;PA20000,0;PU;", "long_pd");
  double now = 100.0;
  TimedDisplay display(now);
  // The clock goes as the pulses go: it is looked at every 16 pulses
  // inside the move, each look 16 pulses of 4001 periods later.
  const double look = 16 * 4001 / driver::kTimerHz;
  console::DrawingProgress progress(setup.program, display, console::Planning::kDryRun,
                                    [&] { return now += look; });
  setup.program.drawing_run.observer = &progress;
  setup.program.run_drawing();

  const std::vector<Shown> inside = display.inside_moves();
  const double move_seconds = 5000 * 4001 / driver::kTimerHz;
  ASSERT_GE(inside.size(), static_cast<std::size_t>(move_seconds)) << "at least once a second";
  for (std::size_t i = 1; i < inside.size(); ++i) EXPECT_LE(inside[i].time - inside[i - 1].time, 1.0);
  expect_percent_rises(inside);
  expect_time_left_falls(inside);
  EXPECT_LE(inside.front().figures.percent, 5);
  EXPECT_GE(inside.back().figures.percent, 95);
  // What is gone and what is left make the move's time at every showing.
  const double started = 100.0 + look;
  for (const Shown& one : inside) {
    SCOPED_TRACE("at " + std::to_string(one.time - started) + " s");
    EXPECT_NEAR(one.time - started + static_cast<double>(*one.figures.seconds_left), move_seconds, 1.0);
  }
  EXPECT_EQ(display.cleared, 1);
}

TEST(TextPrintingProgress, TheDryRunPlansThePrintingsWaitsExactlyAndChangesNothing) {
  struct Case {
    const char* name;
    std::string text;
    char label_term;
  };
  const Case cases[] = {
      {"lines ended by LF", "AB\nCD\n", 3},
      {"lines ended by CR LF", "AB\r\nCD\r\n", 3},
      {"UTF-8 with letters beyond ASCII", "P\xC5\x99\xC3\xADli\xC5\xA1 \xC5\xBElu\xC5\xA5ou\xC4\x8Dk\xC3\xBD\n", 3},
      {"bytes that are no UTF-8", "\xE8\x41\xFE\n", 3},
      {"the label terminator is not drawn", "ABCABC\n", 'B'},
      {"a data byte FFh ends the text", "AB\xFF" "CD\n", 3},
  };
  for (const Case& row : cases) {
    SCOPED_TRACE(row.name);
    // The printing without a progress, then with one planning its waits.
    PulsedProgram plain;
    plain.open_file(row.text, "text_plan");
    plain.program.interpreter.set_label_term(row.label_term);
    plain.program.print_text();

    PulsedProgram planned;
    planned.open_file(row.text, "text_plan");
    planned.program.interpreter.set_label_term(row.label_term);
    // Plans the printing where its progress would, and counts from there.
    struct Planner final : hpgl::RunObserver {
      explicit Planner(console::Program& program) : program(program) {}
      void run_started() override {
        before = program.driver.counters.wait_periods;
        planned = console::planned_text_wait_periods(program);
      }
      void command_done() override {}
      void run_ended() override {}
      console::Program& program;
      std::uint64_t planned = 0, before = 0;
    } planner(planned.program);
    planned.program.text_observer = &planner;
    planned.program.print_text();

    EXPECT_EQ(planned.program.driver.counters.wait_periods - planner.before, planner.planned);
    EXPECT_EQ(planned.port.events, plain.port.events) << "the dry run moved nothing";
  }
}

TEST(TextPrintingProgress, TheBarMovesAsTheTextPrints) {
  struct Case {
    const char* name;
    console::Planning planning;
    int most_percent;  // before the end
  };
  const Case cases[] = {{"waits planned", console::Planning::kDryRun, 100},
                        {"bytes read", console::Planning::kRateSoFar, 99}};
  std::string text;
  for (int line = 0; line < 6; ++line) text += "HELLO WORLD\n";
  for (const Case& row : cases) {
    SCOPED_TRACE(row.name);
    PulsedProgram setup;
    setup.open_file(text, "text_bar");
    double now = 0;
    TimedDisplay display(now);
    console::DrawingProgress progress(setup.program, display, row.planning,
                                      [&] { return now += 0.1; }, console::Action::kTextPrinting);
    setup.program.text_observer = &progress;
    setup.program.print_text();

    ASSERT_GE(display.shown.size(), 10u);
    expect_percent_rises(display.shown);
    if (row.planning == console::Planning::kDryRun) expect_time_left_falls(display.shown);
    EXPECT_LT(display.shown.front().figures.percent, 20);
    EXPECT_GT(display.shown.back().figures.percent, 80);
    EXPECT_LE(display.shown.back().figures.percent, row.most_percent);
    // The carriage returns back over a line are long moves.
    EXPECT_FALSE(display.inside_moves().empty());
    EXPECT_EQ(display.cleared, 1);
  }
}

// Ten lines of 1000 steps, pen up and down.
const std::string kDrawing =
    "PA0,0;PD;PA4000,0;PA4000,4000;PA0,4000;PA0,0;PU;PA8000,0;PD;PA8000,4000;"
    "PA12000,4000;PA12000,0;PA8000,0;PU;PA0,0;";

// The program over the simulated plotter at pace none, started up with a
// scratch file as its open file.
struct ProgramOverScratch : testing::SimulatedProgram<pc::AnsweringKeys> {
  explicit ProgramOverScratch(const std::string& drawing) : file(drawing) {
    program.start_up(file.path().c_str());
  }
  ScratchFile file;
};

TEST(DrawingProgress, AFileThatGrowsWhileItIsReadIsCountedByItsBytesBelowTheEnd) {
  struct Case {
    const char* name;
    console::Planning planning;
  };
  const Case cases[] = {{"waits planned by the dry run", console::Planning::kDryRun},
                        {"bytes read", console::Planning::kRateSoFar}};
  std::string appended;
  for (int copy = 0; copy < 20; ++copy) appended += kDrawing;
  for (const Case& row : cases) {
    SCOPED_TRACE(row.name);
    ProgramOverScratch setup(kDrawing);
    double now = 0;
    int looks = 0;
    TimedDisplay display(now);
    // The drawing grows by twenty times itself after its second command.
    console::DrawingProgress progress(setup.program, display, row.planning, [&] {
      if (++looks == 3) setup.file.append(appended);
      return now += 0.3;
    });
    setup.program.drawing_run.observer = &progress;
    const std::uint64_t pulses_before = setup.program.driver.counters.pulses_x;
    setup.program.run_drawing();

    EXPECT_EQ(setup.program.driver.counters.pulses_x - pulses_before, 21u * 8000u)
        << "the appended commands were drawn";
    ASSERT_GE(display.shown.size(), 100u);
    for (const Shown& one : display.shown) {
      EXPECT_LE(one.figures.percent, 99);
      ASSERT_TRUE(one.figures.seconds_left.has_value());
      EXPECT_GT(*one.figures.seconds_left, 0u);
    }
    // Counted against the length as it is: a twenty-first of the way
    // soon after the growth, near the end at the last showing.
    EXPECT_LE(display.shown.front().figures.percent, 10);
    EXPECT_GE(display.shown.back().figures.percent, 95);
    expect_percent_rises(display.shown);
  }
}

// At the real pace the figures shown inside long moves come more often
// than the commands end: the growth is seen at a command's end all the
// same, and the drawing's planned end is no longer 100 %.
TEST(DrawingProgress, AFileOfLongMovesThatGrowsIsCountedByItsBytesAtTheRealPace) {
  // Four sides of 2000 steps, a command each: 6.7 s a side.
  const std::string square = "PD;PA8000,0;PA8000,8000;PA0,8000;PA0,0;PU;";
  ScratchFile file(square);
  PulsedProgram setup;
  ASSERT_TRUE(setup.program.plot_file.open(file.path()));
  double now = 0;
  int looks = 0;
  TimedDisplay display(now);
  // Three more squares appended inside the first side.
  console::DrawingProgress progress(setup.program, display, console::Planning::kDryRun, [&] {
    if (++looks == 20) file.append(square + square + square);
    return now += 16 * 4001 / driver::kTimerHz;
  });
  setup.program.drawing_run.observer = &progress;
  const std::uint64_t pulses_before = setup.program.driver.counters.pulses_x;
  setup.program.run_drawing();

  ASSERT_EQ(setup.program.driver.counters.pulses_x - pulses_before, 4u * 4000u);
  ASSERT_GE(display.shown.size(), 100u);
  for (const Shown& one : display.shown) {
    SCOPED_TRACE("at " + std::to_string(one.time) + " s");
    EXPECT_LE(one.figures.percent, 99);
    ASSERT_TRUE(one.figures.seconds_left.has_value());
    EXPECT_GT(*one.figures.seconds_left, 0u);
  }
  // Inside the second square's first side, by the bytes read: the first
  // square's 42 and "PD;PA8000,0;" of the 168.
  const auto at = [&](double seconds) {
    for (const Shown& one : display.shown)
      if (one.time >= seconds) return one.figures.percent;
    return -1;
  };
  const double square_seconds = 4 * 2000 * 4001 / driver::kTimerHz;
  EXPECT_NEAR(at(square_seconds + 1), 100 * 54 / 168, 2);
  EXPECT_GE(display.shown.back().figures.percent, 90);
}

}  // namespace
}  // namespace xy
