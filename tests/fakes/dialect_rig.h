#pragma once
// A drawing run of the hpgl dialect over a recording port: the pen moves a
// small drawing makes, in whole steps (four plotter units), "U x,y" with
// the pen up and "D x,y" with it down, and the prompts of rows 23 and 24
// whenever a key is read (the pen change, new paper). The travel is 420 x
// 297 mm unless the rig is given another.

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "console/program.h"
#include "pc/answering_keys.h"
#include "fakes/move_recorder.h"

namespace xy::testing {

// The keyboard of a batch run that also notes the prompt rows whenever a
// key is read (the pen change, new paper).
class PromptKeys : public pc::AnsweringKeys {
 public:
  explicit PromptKeys(const pc::ScreenModel& screen) : screen_(screen) {}
  std::uint16_t read_key() override {
    std::string rows;
    for (int row : {23, 24}) {
      for (int column = 10; column < 50; ++column) rows.push_back(static_cast<char>(screen_.at(column, row).character));
      while (!rows.empty() && rows.back() == ' ') rows.pop_back();
      rows += row == 23 ? " / " : "";
    }
    prompts.push_back(rows);
    if (on_read) on_read();
    return pc::AnsweringKeys::read_key();
  }
  std::vector<std::string> prompts;
  std::function<void()> on_read;  // called at every key read, after the rows are noted

 private:
  const pc::ScreenModel& screen_;
};

struct DialectRig {
  explicit DialectRig(std::int32_t width = 4200, std::int32_t height = 2970) {
    program.choose_dialect(input::DialectName::kHpgl);
    program.hpgl_dialect.travel = {width, height};
    program.driver.set_speeds(4000, 18000);
    program.screen.reset_window();
    program.motion.page_started = [this](int page) { pages_started.push_back(page); };
    port.watch(program.driver);
  }
  // The moves of one drawing run of `drawing`, as "U x,y D x,y ...".
  std::string draw(const std::string& drawing) {
    program.plot_file.open_bytes(drawing);
    program.run_drawing();
    std::string text;
    for (const auto& move : port.moves) {
      if (!text.empty()) text += ' ';
      text += (move.pen_down ? "D" : "U") + std::to_string(move.x) + "," + std::to_string(move.y);
    }
    return text;
  }

  MoveRecorder port;
  pc::ScreenModel screen;
  PromptKeys keys{screen};
  console::Program program{port, screen, keys};
  std::vector<int> pages_started;
};

struct Case {
  const char* name;
  std::string drawing;
  const char* moves;
  std::int32_t width = 4200, height = 2970;
};

inline void check(const std::vector<Case>& cases) {
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    DialectRig rig(c.width, c.height);
    EXPECT_EQ(rig.draw(c.drawing), c.moves);
    EXPECT_EQ(rig.program.report.counters.unknown, 0u);
  }
}

}  // namespace xy::testing
