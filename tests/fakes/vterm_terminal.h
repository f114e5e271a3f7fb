#pragma once
// A terminal for integration tests: the program runs on a pseudo-terminal
// whose other end feeds libvterm, which answers the program's queries as a
// terminal would and keeps the screen the program painted, cell by cell with
// its colours, the cursor and the alternate screen.

#include <sys/types.h>
#include <termios.h>
#include <vterm.h>

#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace xy::testing {

struct TerminalCell {
  char32_t character = 0;
  int foreground = -1;  // palette index; -1 the default colour
  int background = -1;
};

class VtermTerminal {
 public:
  VtermTerminal(int columns, int rows);
  ~VtermTerminal();
  VtermTerminal(const VtermTerminal&) = delete;
  VtermTerminal& operator=(const VtermTerminal&) = delete;

  // Text the terminal showed before the program (a shell's output).
  void show(const std::string& bytes);
  // Starts `arguments` (the program first) on the terminal with TERM set.
  // `directory`, when given, is its working directory.
  bool start(const std::vector<std::string>& arguments, const std::string& term = "xterm-256color",
             const std::string& directory = "");
  void send(const std::string& bytes);
  void signal(int number);
  // Changes the terminal's size, as a window being resized does.
  void resize(int columns, int rows);
  // Reads the program's output until `ready` holds or `limit` is over.
  bool wait_until(const std::function<bool()>& ready,
                  std::chrono::milliseconds limit = std::chrono::seconds(10));
  bool wait_for_text(int row, const std::string& text,
                     std::chrono::milliseconds limit = std::chrono::seconds(10));
  // Waits for the program to end; its wait status, or nullopt after `limit`.
  std::optional<int> wait_exit(std::chrono::milliseconds limit = std::chrono::seconds(10));
  // Waits for the program to stop (SIGTSTP), or to run again.
  bool wait_stopped(std::chrono::milliseconds limit = std::chrono::seconds(10));
  bool wait_running(std::chrono::milliseconds limit = std::chrono::seconds(10));

  // Row `row` (1-based) as UTF-8 text; `length` cells of it from `column`.
  std::string row_text(int row) const;
  std::string text(int column, int row, int length) const;
  TerminalCell cell(int column, int row) const;
  bool cursor_visible() const { return cursor_visible_; }
  bool alternate_screen() const { return alternate_screen_; }
  int cursor_shape() const { return cursor_shape_; }
  int cursor_column() const;  // 1-based
  int cursor_row() const;
  // The terminal's line discipline modes as the program left them.
  termios modes() const;
  pid_t pid() const { return pid_; }  // the program's

 private:
  void pump(int timeout_milliseconds);
  bool stopped() const;
  static void output(const char* bytes, size_t length, void* user);
  static int set_property(VTermProp property, VTermValue* value, void* user);

  int columns_, rows_;
  VTerm* vterm_ = nullptr;
  VTermScreen* screen_ = nullptr;
  VTermScreenCallbacks callbacks_{};
  int master_ = -1;
  pid_t leader_ = -1;  // the session leader, whose status is the program's
  pid_t pid_ = -1;     // the program
  std::optional<int> exit_status_;
  bool cursor_visible_ = true;
  bool alternate_screen_ = false;
  int cursor_shape_ = 0;
};

}  // namespace xy::testing
