// What the plan saves on real drawings, through the program's own drawing
// run: each drawing of the command line drawn to its end by the hpgl
// dialect as it streams (the file's order), and by the plan stage in plain
// nearest-next order and in the plan's, every prompt answered, on a port
// that counts the timer periods the plotter waits (its plotting time, to
// the period), the pen-down pulses (the same in every order) and the pen
// prompts. The pen-up travel is the stage's own figure of the order drawn.
//
//   plan_corpus DRAWING.hpgl ...

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "console/program.h"
#include "pc/answering_keys.h"
#include "pc/screen_model.h"

namespace {

using xy::hpgl::StrokeOrder;

// A port that keeps the plotter's time and its pen-down pulses.
class CountingPort final : public xy::driver::Port {
 public:
  void write_data(std::uint8_t byte) override {
    if ((byte & xy::driver::kStrobeBit) && !(last_ & xy::driver::kStrobeBit) && (byte & xy::driver::kPenBit))
      ++pen_down_pulses;
    last_ = byte;
  }
  std::uint8_t read_data() override { return last_; }
  void wait(std::uint16_t count) override { periods += count; }

  std::uint64_t periods = 0, pen_down_pulses = 0;

 private:
  std::uint8_t last_ = 0;
};

// Answers every prompt, counting those for a pen.
class CountingKeys final : public xy::pc::AnsweringKeys {
 public:
  explicit CountingKeys(const xy::pc::ScreenModel& screen) : screen_(screen) {}
  std::uint16_t read_key() override {
    std::string row;
    for (int column = 1; column <= 80; ++column) row.push_back(static_cast<char>(screen_.at(column, 23).character));
    if (row.find("pero c: ") != std::string::npos) ++pen_prompts;
    return AnsweringKeys::read_key();
  }
  std::uint64_t pen_prompts = 0;

 private:
  const xy::pc::ScreenModel& screen_;
};

struct Run {
  std::uint64_t periods = 0, pen_down_pulses = 0, pen_prompts = 0, strokes = 0;
  double pen_up_mm = 0, file_pen_up_mm = 0;
};

Run run_of(const std::string& drawing, std::optional<StrokeOrder> order) {
  CountingPort port;
  xy::pc::ScreenModel screen;
  CountingKeys keys(screen);
  xy::console::Program program(port, screen, keys);
  program.driver.set_speeds(4000, 18000);
  program.screen.reset_window();
  xy::hpgl::PlanSettings settings;
  if (order) settings.order = *order;
  if (order)
    program.choose_dialect(xy::input::DialectName::kHpgl, settings);
  else
    program.choose_dialect(xy::input::DialectName::kHpgl);
  program.set_travel({4200, 2970});
  if (!program.plot_file.open(drawing)) {
    std::fprintf(stderr, "plan_corpus: cannot read %s\n", drawing.c_str());
    std::exit(1);
  }
  program.run_drawing();
  Run run{port.periods, port.pen_down_pulses, keys.pen_prompts};
  if (const auto* planned = program.plan_stage.planned(); order && planned) {
    run.strokes = planned->drawing.size();
    run.pen_up_mm = planned->planned.pen_up_travel_millimetres();
    run.file_pen_up_mm = planned->file_order.pen_up_travel_millimetres();
  }
  return run;
}

std::string clock_of(std::uint64_t periods) {
  const auto seconds = static_cast<long>(static_cast<double>(periods) / xy::driver::kTimerHz + 0.5);
  char text[32];
  std::snprintf(text, sizeof text, "%ld:%02ld:%02ld", seconds / 3600, seconds / 60 % 60, seconds % 60);
  return text;
}

double saved(std::uint64_t before, std::uint64_t after) {
  return before == 0 ? 0 : 100.0 * (1.0 - static_cast<double>(after) / static_cast<double>(before));
}

double median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  const std::size_t n = values.size();
  return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

}  // namespace

int main(int argc, char** argv) {
  std::printf("| drawing | strokes | plotting time: file / nearest next / plan | saved against the file: "
              "nearest next / plan | pen-up travel m: file / nearest next / plan | pen changes: file / plan |\n");
  std::printf("|---|---|---|---|---|---|\n");
  std::vector<double> nearest_savings, plan_savings;
  double nearest_travel = 0, plan_travel = 0, file_travel = 0;
  bool same_ink = true;
  for (int i = 1; i < argc; ++i) {
    const Run file = run_of(argv[i], std::nullopt);
    const Run nearest = run_of(argv[i], StrokeOrder::kNearestNext);
    const Run planned = run_of(argv[i], StrokeOrder::kPlan);
    same_ink = same_ink && nearest.pen_down_pulses == file.pen_down_pulses &&
               planned.pen_down_pulses == file.pen_down_pulses;
    nearest_savings.push_back(saved(file.periods, nearest.periods));
    plan_savings.push_back(saved(file.periods, planned.periods));
    file_travel += planned.file_pen_up_mm;
    nearest_travel += nearest.pen_up_mm;
    plan_travel += planned.pen_up_mm;
    std::printf("| %s | %llu | %s / %s / %s | %.1f %% / %.1f %% | %.2f / %.2f / %.2f | %llu / %llu |\n",
                std::filesystem::path(argv[i]).stem().c_str(), static_cast<unsigned long long>(planned.strokes),
                clock_of(file.periods).c_str(), clock_of(nearest.periods).c_str(), clock_of(planned.periods).c_str(),
                nearest_savings.back(), plan_savings.back(), planned.file_pen_up_mm / 1e3, nearest.pen_up_mm / 1e3,
                planned.pen_up_mm / 1e3, static_cast<unsigned long long>(file.pen_prompts),
                static_cast<unsigned long long>(planned.pen_prompts));
  }
  if (plan_savings.empty()) return 0;
  std::printf("\nmedian plotting time saved against the file's order: nearest next %.1f %%, plan %.1f %%\n",
              median(nearest_savings), median(plan_savings));
  std::printf("pen-up travel over the whole set: file %.2f m, nearest next %.2f m, plan %.2f m (%.1f %% shorter "
              "than nearest next)\n",
              file_travel / 1e3, nearest_travel / 1e3, plan_travel / 1e3, 100.0 * (1.0 - plan_travel / nearest_travel));
  std::printf("pen-down pulses the same in every order: %s\n", same_ink ? "yes" : "NO");
  return same_ink ? 0 : 1;
}
