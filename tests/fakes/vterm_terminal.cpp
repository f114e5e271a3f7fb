/*
 * Runs a program on a pseudo-terminal and lets libvterm play the terminal. Starting it forks a
 * session leader, which forks the program and hands its process id back through a pipe. Output
 * moves only when a wait pumps it: bytes read from the master go into libvterm, which updates the
 * cells and properties, and its replies are written back to the master. A test therefore waits for
 * a condition first and then looks at cells, cursor or modes.
 */
#include "fakes/vterm_terminal.h"

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <sys/ioctl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <fstream>

#include "pc/cp437.h"

namespace xy::testing {

VtermTerminal::VtermTerminal(int columns, int rows) : columns_(columns), rows_(rows) {
  vterm_ = vterm_new(rows, columns);
  vterm_set_utf8(vterm_, 1);
  vterm_output_set_callback(vterm_, &VtermTerminal::output, this);
  screen_ = vterm_obtain_screen(vterm_);
  // The callback table is a member because libvterm keeps the pointer to it, not a copy.
  callbacks_.settermprop = &VtermTerminal::set_property;
  vterm_screen_set_callbacks(screen_, &callbacks_, this);
  vterm_screen_enable_altscreen(screen_, 1);
  vterm_screen_reset(screen_, 1);
}

VtermTerminal::~VtermTerminal() {
  // Once an exit status is stored the leader has been reaped, and its process id may belong to
  // another process. Otherwise the program is killed by itself, since killing the leader does not
  // take it along; SIGKILL ends it even while stopped.
  if (leader_ > 0 && !exit_status_) {
    if (pid_ > 0) ::kill(pid_, SIGKILL);
    ::kill(leader_, SIGKILL);
    int status = 0;
    ::waitpid(leader_, &status, 0);
  }
  if (master_ >= 0) ::close(master_);
  vterm_free(vterm_);
}

void VtermTerminal::show(const std::string& bytes) {
  vterm_input_write(vterm_, bytes.data(), bytes.size());
}

// The program runs in a process group of its own under a small session
// leader, as a shell with job control would run it, so that SIGTSTP can stop
// it (a process group whose parents are all outside its session would not
// stop). The leader ends with the program's status.
bool VtermTerminal::start(const std::vector<std::string>& arguments, const std::string& term,
                          const std::string& directory) {
  winsize size{};
  size.ws_col = static_cast<unsigned short>(columns_);
  size.ws_row = static_cast<unsigned short>(rows_);
  int slave = -1;
  if (::openpty(&master_, &slave, nullptr, nullptr, &size) != 0) return false;
  // The program is a grandchild, so fork does not give this process its id; the leader sends it
  // through this pipe.
  int pid_pipe[2];
  if (::pipe(pid_pipe) != 0) return false;
  leader_ = ::fork();
  if (leader_ < 0) return false;
  if (leader_ == 0) {
    ::close(master_);
    ::close(pid_pipe[0]);
    ::setsid();
    ::ioctl(slave, TIOCSCTTY, 0);
    const pid_t program = ::fork();
    if (program == 0) {
      ::setpgid(0, 0);
      ::signal(SIGTTOU, SIG_IGN);
      ::tcsetpgrp(slave, ::getpid());
      ::signal(SIGTTOU, SIG_DFL);
      ::dup2(slave, 0);
      ::dup2(slave, 1);
      ::dup2(slave, 2);
      // If the slave already is descriptor 0, 1 or 2, closing it would take away a standard
      // stream.
      if (slave > 2) ::close(slave);
      ::close(pid_pipe[1]);
      // 126 and the 127 below follow the shell's convention for a command that could not be run.
      if (!directory.empty() && ::chdir(directory.c_str()) != 0) ::_exit(126);
      const rlimit no_core{0, 0};
      ::setrlimit(RLIMIT_CORE, &no_core);  // the crash cases leave no core file
      ::setenv("TERM", term.c_str(), 1);
      std::vector<char*> argv;
      for (const auto& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
      argv.push_back(nullptr);
      ::execv(argv[0], argv.data());
      ::_exit(127);
    }
    [[maybe_unused]] const ssize_t sent = ::write(pid_pipe[1], &program, sizeof program);
    ::close(pid_pipe[1]);
    int status = 0;
    // Repeats when a signal interrupts the wait. Without WUNTRACED a stop is not reported, so the
    // leader stays until the program really ends.
    while (::waitpid(program, &status, 0) < 0) {
    }
    // The leader dies of the same signal, so that its own wait status shows it: a program ended by
    // SIGTERM is seen as ended by SIGTERM, not as an exit code.
    if (WIFSIGNALED(status)) {
      ::signal(WTERMSIG(status), SIG_DFL);
      ::kill(::getpid(), WTERMSIG(status));
    }
    ::_exit(WIFEXITED(status) ? WEXITSTATUS(status) : 125);
  }
  ::close(slave);
  ::close(pid_pipe[1]);
  // Blocks until the leader has written the id; a short read makes the start fail.
  if (::read(pid_pipe[0], &pid_, sizeof pid_) != sizeof pid_) pid_ = -1;
  ::close(pid_pipe[0]);
  ::fcntl(master_, F_SETFL, ::fcntl(master_, F_GETFL) | O_NONBLOCK);
  // True means that the process exists. A failed exec shows up later, as exit status 127.
  return pid_ > 0;
}

void VtermTerminal::send(const std::string& bytes) {
  [[maybe_unused]] const ssize_t written = ::write(master_, bytes.data(), bytes.size());
}

void VtermTerminal::signal(int number) { ::kill(pid_, number); }

void VtermTerminal::resize(int columns, int rows) {
  columns_ = columns;
  rows_ = rows;
  vterm_set_size(vterm_, rows, columns);
  winsize size{};
  size.ws_col = static_cast<unsigned short>(columns);
  size.ws_row = static_cast<unsigned short>(rows);
  ::ioctl(master_, TIOCSWINSZ, &size);  // SIGWINCH to the program
}

// Called by libvterm with its answers to queries; they reach the program as if typed.
void VtermTerminal::output(const char* bytes, size_t length, void* user) {
  auto* self = static_cast<VtermTerminal*>(user);
  [[maybe_unused]] const ssize_t written = ::write(self->master_, bytes, length);
}

int VtermTerminal::set_property(VTermProp property, VTermValue* value, void* user) {
  auto* self = static_cast<VtermTerminal*>(user);
  if (property == VTERM_PROP_CURSORVISIBLE) self->cursor_visible_ = value->boolean;
  if (property == VTERM_PROP_ALTSCREEN) self->alternate_screen_ = value->boolean;
  if (property == VTERM_PROP_CURSORSHAPE) self->cursor_shape_ = value->number;
  return 1;
}

// Waits at most the timeout for the first bytes, then drains what is there. The master is
// non-blocking, so the read fails instead of hanging once nothing is left.
void VtermTerminal::pump(int timeout_milliseconds) {
  pollfd in{master_, POLLIN, 0};
  if (::poll(&in, 1, timeout_milliseconds) <= 0) return;
  char bytes[4096];
  for (;;) {
    const ssize_t n = ::read(master_, bytes, sizeof bytes);
    if (n <= 0) break;
    vterm_input_write(vterm_, bytes, static_cast<size_t>(n));
  }
}

// The condition is tested before the deadline, so even a limit of zero tests it once. The short
// pump keeps output flowing, without which a program could block on a full terminal buffer.
bool VtermTerminal::wait_until(const std::function<bool()>& ready, std::chrono::milliseconds limit) {
  const auto deadline = std::chrono::steady_clock::now() + limit;
  for (;;) {
    if (ready()) return true;
    if (std::chrono::steady_clock::now() >= deadline) return false;
    pump(20);
  }
}

bool VtermTerminal::wait_for_text(int row, const std::string& text, std::chrono::milliseconds limit) {
  return wait_until([&] { return row_text(row).find(text) != std::string::npos; }, limit);
}

// Gives the raw wait status, to be taken apart with WIFEXITED and its kin. It is stored because
// the leader can be reaped only once; later calls return the stored value.
std::optional<int> VtermTerminal::wait_exit(std::chrono::milliseconds limit) {
  if (exit_status_) return exit_status_;
  wait_until(
      [&] {
        int status = 0;
        if (::waitpid(leader_, &status, WNOHANG) == leader_ && (WIFEXITED(status) || WIFSIGNALED(status)))
          exit_status_ = status;
        return exit_status_.has_value();
      },
      limit);
  pump(50);  // the last bytes
  return exit_status_;
}

bool VtermTerminal::stopped() const {
  std::ifstream stat("/proc/" + std::to_string(pid_) + "/stat");
  std::string line;
  std::getline(stat, line);
  // The name in parentheses may itself hold spaces or parentheses, so the last ')' counts. In "41
  // (a b) T 1" it is at 7 and the state letter at 9.
  const auto end_of_name = line.rfind(')');
  return end_of_name != std::string::npos && end_of_name + 2 < line.size() &&
         line[end_of_name + 2] == 'T';
}

bool VtermTerminal::wait_stopped(std::chrono::milliseconds limit) {
  const bool done = wait_until([&] { return stopped(); }, limit);
  pump(50);
  return done;
}

// Running means not stopped here, so a program that has ended satisfies it too.
bool VtermTerminal::wait_running(std::chrono::milliseconds limit) {
  return wait_until([&] { return !stopped(); }, limit);
}

TerminalCell VtermTerminal::cell(int column, int row) const {
  VTermScreenCell vcell{};
  // Callers count from 1, libvterm from 0: column 1, row 1 is position 0, 0.
  vterm_screen_get_cell(screen_, VTermPos{row - 1, column - 1}, &vcell);
  TerminalCell out;
  out.character = vcell.chars[0] ? vcell.chars[0] : U' ';
  // Only a palette colour gets an index; default and RGB colours stay -1.
  if (VTERM_COLOR_IS_INDEXED(&vcell.fg) && !VTERM_COLOR_IS_DEFAULT_FG(&vcell.fg))
    out.foreground = vcell.fg.indexed.idx;
  if (VTERM_COLOR_IS_INDEXED(&vcell.bg) && !VTERM_COLOR_IS_DEFAULT_BG(&vcell.bg))
    out.background = vcell.bg.indexed.idx;
  return out;
}

std::string VtermTerminal::row_text(int row) const { return text(1, row, columns_); }

std::string VtermTerminal::text(int column, int row, int length) const {
  std::string out;
  // Clipped at the right edge: with 80 columns, 10 cells from column 78 give 78 to 80.
  for (int i = column; i < column + length && i <= columns_; ++i)
    pc::append_utf8(out, cell(i, row).character);
  return out;
}

int VtermTerminal::cursor_column() const {
  VTermPos position{};
  vterm_state_get_cursorpos(vterm_obtain_state(vterm_), &position);
  return position.col + 1;
}

int VtermTerminal::cursor_row() const {
  VTermPos position{};
  vterm_state_get_cursorpos(vterm_obtain_state(vterm_), &position);
  return position.row + 1;
}

// On Linux, asking the master returns the modes of the slave side, which the program sets.
termios VtermTerminal::modes() const {
  termios modes{};
  ::tcgetattr(master_, &modes);
  return modes;
}

}  // namespace xy::testing
