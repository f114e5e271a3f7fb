#pragma once
// A whole program over fakes: a recording port, the screen model and a key
// script, built fresh for every test.

#include <cstdio>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "console/program.h"
#include "console/script_keys.h"
#include "fakes/recording_port.h"
#include "input/key_script.h"

namespace xy::testing {

// A file under the test's temporary folder, removed when it goes.
class TempFile {
 public:
  explicit TempFile(std::string_view content, std::string_view suffix = ".hpg");
  ~TempFile();
  const std::string& path() const { return path_; }

 private:
  std::string path_;
};

struct Rig {
  explicit Rig(std::string_view script = "");

  RecordingPort port;
  pc::ScreenModel screen;
  std::unique_ptr<console::ScriptKeys> keys;
  std::unique_ptr<console::Program> program;

  hpgl::xy4140::Interpreter& interpreter() { return program->interpreter; }
  hpgl::xy4140::InterpreterState& state() { return program->interpreter.state; }
  // Opens `content` as the plot file (written to a temporary file).
  void open_drawing(std::string_view content);
  // Opens the drawing and runs one drawing run over it.
  void draw(std::string_view content);

  std::vector<std::unique_ptr<TempFile>> files;
};

// `count` cells of row `row` from `column` as text: printable ASCII as
// itself, every other character as '?'.
std::string cells_at(const pc::ScreenModel& screen, int column, int row, int count);

// The 16 attribute bits of a cell as "background/foreground".
std::string colours_at(const pc::ScreenModel& screen, int column, int row);

}  // namespace xy::testing
