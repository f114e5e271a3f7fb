// The pen-change prompt of --batch on a real plotter: shown on standard
// error, answered by Enter on the terminal, an error without one.

#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <string>

#include "console/operator_keys.h"
#include "screen/screen.h"
#include "system/enter_key.h"
#include "system/text_output.h"

namespace xy {
namespace {

// Hands OperatorKeys a screen model holding a pen prompt, a temporary file as its output and a
// scratch file in the terminal's place, then checks what read_key() does. The first test expects
// both prompt rows on the output and kEnter returned. The second expects NoOperator when the
// terminal cannot be opened or ends before Enter. contents() rewinds before it reads, so it
// returns the stream from its first byte.
std::string contents(std::FILE* stream) {
  std::rewind(stream);
  std::string text;
  for (int c; (c = std::fgetc(stream)) != EOF;) text += static_cast<char>(c);
  return text;
}

// The screen as SP leaves it while it waits.
void show_prompt(pc::ScreenModel& model) {
  screen::Screen screen(model);
  screen.draw_box(1, 1, 80, 25, screen::kBlue, screen::kWhite, screen::kDoubleFrame);
  screen.set_window(1, 1, 80, 25);
  screen.put_text_at(10, 23, "Je nutne vlozit pero c: ");
  // The prompt's 24 characters fill columns 10 to 33, so the number starts at 34. It is padded to
  // three, which is why the expected message has three spaces before the 2.
  screen.put_text_at(34, 23, "  2");
  screen.put_text_at(10, 24, "Po vymene stiskni libovolnou klavesu.");
}

TEST(OperatorKeys, ShowsThePromptAndWaitsForEnterOnTheTerminal) {
  char terminal[] = "/tmp/xy4140_terminal_XXXXXX";
  ::close(::mkstemp(terminal));
  // The unnamed stream is destroyed at the end of this statement, so the bytes are in the file
  // before TerminalEnterKey reads it.
  std::ofstream(terminal) << "x\n";  // a key, then Enter
  pc::ScreenModel model;
  show_prompt(model);
  std::FILE* messages = std::tmpfile();
  system::StreamOutput output(messages);
  system::TerminalEnterKey enter(terminal);
  console::OperatorKeys keys(model, output, enter);
  EXPECT_FALSE(keys.key_waiting()) << "a batch run is never cancelled";
  EXPECT_EQ(keys.read_key(), pc::key::kEnter);
  EXPECT_EQ(contents(messages),
            "xy4140: Je nutne vlozit pero c:   2\n"
            "xy4140: Po vymene stiskni libovolnou klavesu.\n"
            "xy4140: press Enter when the pen is in\n");
  std::fclose(messages);
  ::unlink(terminal);
}

TEST(OperatorKeys, WithoutATerminalAPenChangeIsAnError) {
  struct Case {
    const char* name;
    std::string terminal;
  };
  char empty[] = "/tmp/xy4140_terminal_XXXXXX";
  ::close(::mkstemp(empty));
  // Built after mkstemp() has filled in the name, since the second case copies it.
  const Case cases[] = {
      {"no terminal at all", "/nonexistent/tty"},
      {"the terminal ends before Enter", empty},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    pc::ScreenModel model;
    show_prompt(model);
    std::FILE* messages = std::tmpfile();
    system::StreamOutput output(messages);
    system::TerminalEnterKey enter(c.terminal);
    console::OperatorKeys keys(model, output, enter);
    EXPECT_THROW(keys.read_key(), console::NoOperator);
    std::fclose(messages);
  }
  ::unlink(empty);
}

}  // namespace
}  // namespace xy
