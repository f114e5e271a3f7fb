// Progress of a drawing run: the dry run's plan, the figures over a clock
// the test turns, the bar on row 8 and the line on a terminal.

#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <mutex>
#include <string_view>
#include <thread>
#include <string>
#include <vector>

#include "pc/answering_keys.h"
#include "console/drawing_progress.h"
#include "console/program.h"
#include "console/script_keys.h"
#include "fakes/plotter_rig.h"
#include "system/text_output.h"
#include "plotter/plotter_port.h"

namespace xy {
namespace {

using console::ProgressFigures;

class DrawingFile {
 public:
  explicit DrawingFile(const std::string& content) {
    char name[] = "/tmp/xy4140_progress_XXXXXX.hpg";
    const int descriptor = ::mkstemps(name, 4);
    path_ = name;
    ::close(descriptor);
    std::ofstream(path_, std::ios::binary) << content;
  }
  ~DrawingFile() { ::unlink(path_.c_str()); }
  const std::string& path() const { return path_; }

 private:
  std::string path_;
};

// The program over the simulated plotter, started up with `drawing` as
// its open file.
struct ProgramOverFile : testing::SimulatedProgram<pc::AnsweringKeys> {
  explicit ProgramOverFile(const std::string& drawing) : file(drawing) {
    program.start_up(file.path().c_str());
  }
  DrawingFile file;
};

class RecordingDisplay : public console::ProgressDisplay {
 public:
  void show(const ProgressFigures& figures) override { shown.push_back(figures); }
  void show_inside_move(const ProgressFigures& figures) override {
    shown_inside_move.push_back(figures);
  }
  void clear() override { ++cleared; }
  std::vector<ProgressFigures> shown, shown_inside_move;
  int cleared = 0;
};

// Ten lines of 1000 steps, pen up and down: about 35 s of plotting.
const std::string kDrawing =
    "PA0,0;PD;PA4000,0;PA4000,4000;PA0,4000;PA0,0;PU;PA8000,0;PD;PA8000,4000;"
    "PA12000,4000;PA12000,0;PA8000,0;PU;PA0,0;";

TEST(DrawingProgress, TheDryRunPlansTheRunsWaitsExactlyAndChangesNothing) {
  ProgramOverFile setup(kDrawing);
  auto& program = setup.program;
  program.driver.set_step_delay(5000);  // as a VS before would leave it
  const auto state_before = program.driver.state();
  const auto plot_x_before = program.interpreter.state.plot_x;
  const auto port_events_before = setup.port.mechanism().steps_x();
  const std::uint64_t planned = console::planned_wait_periods(program);
  EXPECT_EQ(program.driver.state().drv_x, state_before.drv_x);
  EXPECT_EQ(program.interpreter.state.plot_x, plot_x_before);
  EXPECT_EQ(setup.port.mechanism().steps_x(), port_events_before) << "no pulse reached the port";
  const std::uint64_t before = program.driver.counters.wait_periods;
  program.run_drawing();
  EXPECT_EQ(program.driver.counters.wait_periods - before, planned);
}

// A drawing with more pages than a run may begin stops at the limit; the
// dry run plans the waits up to there instead of stopping the run before
// its first pulse.
TEST(DrawingProgress, TheDryRunOfADrawingBeyondThePageLimitPlansUpToIt) {
  std::string drawing = "IN;SP1;";
  for (int page = 0; page <= hpgl::hpgl::kMostPages; ++page) drawing += "PU0,0;PD40,0;PG;";
  ProgramOverFile setup(drawing);
  auto& program = setup.program;
  program.choose_dialect(input::DialectName::kHpgl);
  std::uint64_t planned = 0;
  EXPECT_NO_THROW(planned = console::planned_wait_periods(program));
  const std::uint64_t before = program.driver.counters.wait_periods;
  EXPECT_THROW(program.run_drawing(), hpgl::RunFailure);
  EXPECT_EQ(program.driver.counters.wait_periods - before, planned);
}

TEST(DrawingProgress, FiguresOverTheRunFromTheDryRun) {
  ProgramOverFile setup(kDrawing);
  RecordingDisplay display;
  double now = 100.0;
  console::DrawingProgress progress(setup.program, display, console::Planning::kDryRun,
                                    [&] { return now += 0.125; });
  setup.program.drawing_run.observer = &progress;
  setup.program.run_drawing();
  ASSERT_GE(display.shown.size(), 3u);
  EXPECT_EQ(display.cleared, 1);
  // The run waits 12000 steps of 4001 periods and 5 pen waits of 18001:
  // 48,102,005 periods. Shown first after 0.5 s of the clock, that is after
  // four commands, which have waited 2 pen waits and 2000 steps: 8,038,004.
  EXPECT_EQ(display.shown.front(), (ProgressFigures{16, 34}));
  int last_percent = -1;
  std::uint64_t last_left = ~0ull;
  for (const auto& figures : display.shown) {
    EXPECT_GE(figures.percent, last_percent);
    ASSERT_TRUE(figures.seconds_left.has_value());
    EXPECT_LE(*figures.seconds_left, last_left);
    last_percent = figures.percent;
    last_left = *figures.seconds_left;
  }
  EXPECT_LT(display.shown.front().percent, 50);
  EXPECT_GT(display.shown.back().percent, 50);
}

TEST(DrawingProgress, ARunShorterThanHalfASecondShowsNothing) {
  ProgramOverFile setup(kDrawing);
  RecordingDisplay display;
  double now = 0;
  console::DrawingProgress progress(setup.program, display, console::Planning::kRateSoFar,
                                    [&] { return now += 0.01; });
  setup.program.drawing_run.observer = &progress;
  setup.program.run_drawing();
  EXPECT_TRUE(display.shown.empty());
}

TEST(DrawingProgress, RateSoFarFromTheBytesRead) {
  ProgramOverFile setup(kDrawing);
  RecordingDisplay display;
  double now = 0;
  console::DrawingProgress progress(setup.program, display, console::Planning::kRateSoFar,
                                    [&] { return now += 0.2; });
  setup.program.drawing_run.observer = &progress;
  setup.program.run_drawing();
  ASSERT_FALSE(display.shown.empty());
  for (const auto& figures : display.shown) {
    // At 0.2 s a command, the time left is that of the commands to come.
    ASSERT_TRUE(figures.seconds_left.has_value());
    EXPECT_LE(*figures.seconds_left, 3u);
  }
}

TEST(ScreenProgressBar, DrawsInRow8Columns41To78AndPutsTheCellsBack) {
  pc::ScreenModel model;
  model.set_background(1);
  model.set_foreground(15);
  model.clear_window();
  const std::string row_before = model.row_text(8);
  const int foreground = model.foreground();
  console::ScreenProgressBar bar(model);
  bar.show(ProgressFigures{50, 754});
  const std::string row = model.row_text(8);
  EXPECT_EQ(row, std::string(40, ' ') + "████████████░░░░░░░░░░░░  50%  0:12:34  ");
  EXPECT_EQ(model.at(41, 8).attribute, 0x1F);
  EXPECT_EQ(model.foreground(), foreground) << "the console's colours stay";
  bar.show(ProgressFigures{100, std::nullopt});
  EXPECT_EQ(model.row_text(8), std::string(40, ' ') + "████████████████████████ 100%  -:--:--  ");
  bar.clear();
  EXPECT_EQ(model.row_text(8), row_before);
}

// The bar's text as " %3d%% %8s" gives it, cut at the bar's last column.
TEST(ScreenProgressBar, TheTextBesideTheBar) {
  struct Case {
    ProgressFigures figures;
    const char* text;  // columns 65 to 78
  };
  const Case cases[] = {
      {{0, 0}, "   0%  0:00:00"},
      {{7, std::nullopt}, "   7%  -:--:--"},
      {{42, 59}, "  42%  0:00:59"},
      {{99, 36000}, "  99% 10:00:00"},
      {{100, 359999}, " 100% 99:59:59"},
      {{3, 3600000}, "   3% 1000:00:"},
  };
  for (const Case& row : cases) {
    SCOPED_TRACE(row.text);
    pc::ScreenModel model;
    console::ScreenProgressBar bar(model);
    bar.show(row.figures);
    std::string text;
    for (int column = 65; column <= 78; ++column) text += static_cast<char>(model.at(column, 8).character);
    EXPECT_EQ(text, row.text);
  }
}

// A text output that several threads may write to; it keeps which
// threads wrote.
class LockedOutput final : public system::TextOutput {
 public:
  void write(std::string_view text) override {
    const std::lock_guard lock(mutex_);
    text_ += text;
    writers_.push_back(std::this_thread::get_id());
  }
  std::string text() {
    const std::lock_guard lock(mutex_);
    return text_;
  }
  std::vector<std::thread::id> writers() {
    const std::lock_guard lock(mutex_);
    return writers_;
  }

 private:
  std::mutex mutex_;
  std::string text_;
  std::vector<std::thread::id> writers_;
};

TEST(TerminalProgressLine, FiguresHandedOnInsideAMoveAreWrittenByItsThread) {
  LockedOutput output;
  console::TerminalProgressLine line(output);
  line.show_inside_move(ProgressFigures{12, 61});
  const std::string expected = "\rxy4140: drawing  12 %, 0:01:01 left ";
  for (int tries = 0; tries < 200 && output.text().empty(); ++tries)
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  ASSERT_EQ(output.text(), expected);
  EXPECT_NE(output.writers().front(), std::this_thread::get_id()) << "not on the pulses' thread";
  line.clear();
  EXPECT_EQ(output.text(), expected + "\r" + std::string(expected.size() - 1, ' ') + "\r");
}

TEST(TerminalProgressLine, RewritesOneLineAndClearsIt) {
  std::FILE* terminal = std::tmpfile();
  {
    system::StreamOutput output(terminal);
    console::TerminalProgressLine line(output);
    line.show(ProgressFigures{7, 3725});
    line.show(ProgressFigures{8, std::nullopt});
  }
  std::rewind(terminal);
  std::string text;
  for (int c; (c = std::fgetc(terminal)) != EOF;) text += static_cast<char>(c);
  std::fclose(terminal);
  const std::string first = "\rxy4140: drawing   7 %, 1:02:05 left ";
  const std::string second = "\rxy4140: drawing   8 %, time left unknown ";
  EXPECT_EQ(text, first + second + "\r" + std::string(second.size() - 1, ' ') + "\r");
}

}  // namespace
}  // namespace xy
