#include "terminal/terminal_session.h"

#include <fcntl.h>
#include <linux/kd.h>
#include <linux/keyboard.h>
#include <linux/vt.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "terminal/escape_tokenizer.h"
#include "terminal/kitty_keys.h"
#include "terminal/plain_terminal_keys.h"
#include "system/signals.h"
#include "system/way_out.h"

namespace xy::terminal {
namespace {

constexpr int kIn = STDIN_FILENO;

// What putting the terminal back needs, saved while taking it: plain data,
// so that a crash handler can use it.
struct RestoreState {
  int out_fd = -1;    // the painter's
  int leave_fd = -1;  // the same terminal, for the leaving bytes
  int null_fd = -1;   // /dev/null, put under the painter's descriptor in a crash
  termios saved_termios{};
  bool have_keyboard_mode = false;
  int keyboard_mode = 0;
  int flags_fd = -1;  // a descriptor whose O_NONBLOCK was set on stdout's file
  int saved_flags = 0;
  char leave[160] = {};
  std::size_t leave_length = 0;
};
RestoreState g_restore;

// Writes all of `length` bytes, waiting a little for a terminal that is slow
// to take them, never for long. Async-signal-safe.
void write_all(int fd, const char* bytes, std::size_t length) {
  for (int tries = 0; length > 0 && tries < 40;) {
    const ssize_t n = ::write(fd, bytes, length);
    if (n > 0) {
      bytes += n;
      length -= static_cast<std::size_t>(n);
      continue;
    }
    if (n < 0 && errno == EINTR) continue;
    if (n < 0 && errno != EAGAIN) return;
    pollfd out{fd, POLLOUT, 0};
    ::poll(&out, 1, 25);
    ++tries;
  }
}

// The terminal as it was: the leaving bytes, the keyboard mode, termios, the
// descriptor flags; input left over (raw scan codes, releases in flight) is
// discarded so that the shell does not read it. Async-signal-safe.
void restore_terminal_now() {
  const int saved_errno = errno;
  if (g_restore.leave_fd >= 0) write_all(g_restore.leave_fd, g_restore.leave, g_restore.leave_length);
  if (g_restore.have_keyboard_mode) ::ioctl(kIn, KDSKBMODE, g_restore.keyboard_mode);
  ::tcsetattr(kIn, TCSANOW, &g_restore.saved_termios);
  ::tcflush(kIn, TCIFLUSH);
  if (g_restore.flags_fd >= 0) ::fcntl(g_restore.flags_fd, F_SETFL, g_restore.saved_flags);
  errno = saved_errno;
}

// The crash restore: the painter may still be running, so its descriptor is
// pointed at /dev/null first; a frame already being written ends before the
// leaving bytes (a terminal takes one write at a time), none comes after.
void restore_terminal_after_crash() {
  if (g_restore.null_fd >= 0 && g_restore.out_fd >= 0) ::dup2(g_restore.null_fd, g_restore.out_fd);
  restore_terminal_now();
}

void set_leave_bytes(const TerminalProfile& profile) {
  const std::string leave = leave_sequence(profile);
  const std::size_t length = std::min(leave.size(), sizeof g_restore.leave);
  std::memcpy(g_restore.leave, leave.data(), length);
  g_restore.leave_length = length;
}

termios raw_termios(termios mode) {
  mode.c_iflag &= ~static_cast<tcflag_t>(IGNBRK | BRKINT | PARMRK | ISTRIP | INLCR | IGNCR |
                                         ICRNL | IXON | IXOFF);
  mode.c_oflag &= ~static_cast<tcflag_t>(OPOST);
  mode.c_lflag &= ~static_cast<tcflag_t>(ECHO | ECHONL | ICANON | ISIG | IEXTEN);
  mode.c_cflag &= ~static_cast<tcflag_t>(CSIZE | PARENB);
  mode.c_cflag |= CS8;
  mode.c_cc[VMIN] = 1;
  mode.c_cc[VTIME] = 0;
  return mode;
}

// The console keymap's ASCII characters, read while the keyboard is still in
// its translating mode (raw mode hides the Unicode entries).
ConsoleKeymap read_console_keymap() {
  ConsoleKeymap keymap;
  for (int table = 0; table <= 1; ++table) {
    for (int index = 0; index < 128; ++index) {
      kbentry entry{};
      entry.kb_table = static_cast<unsigned char>(table == 0 ? K_NORMTAB : K_SHIFTTAB);
      entry.kb_index = static_cast<unsigned char>(index);
      if (::ioctl(kIn, KDGKBENT, &entry) != 0) continue;
      const unsigned value = entry.kb_value;
      unsigned character = 0;
      if ((value >> 8) >= 0xF0) {
        character = value ^ 0xF000;  // a Unicode entry
      } else if ((value >> 8) == KT_LATIN || (value >> 8) == KT_LETTER) {
        character = value & 0xFF;
      }
      if (character < 0x20 || character > 0x7E) character = 0;
      (table == 0 ? keymap.plain : keymap.shifted)[static_cast<std::size_t>(index)] =
          static_cast<std::uint8_t>(character);
    }
  }
  return keymap;
}

// Asks whether the terminal speaks the kitty keyboard protocol: the flags
// query, then the primary device attributes, which every terminal answers;
// an answer to the first before the second says yes.
bool probe_kitty(int out_fd) {
  static constexpr char kQuery[] = "\x1b[?u\x1b[c";
  write_all(out_fd, kQuery, sizeof kQuery - 1);
  bool kitty = false, done = false;
  EscapeTokenizer tokenizer([&](const EscapeToken& token) {
    if (token.kind != EscapeToken::Kind::kCsi || token.marker != '?') return;
    if (token.final_byte == 'u') kitty = true;
    if (token.final_byte == 'c') done = true;
  });
  const auto deadline = KeyClock::now() + std::chrono::milliseconds(1000);
  while (!done) {
    const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - KeyClock::now());
    if (left.count() <= 0) break;
    pollfd in{kIn, POLLIN, 0};
    if (::poll(&in, 1, static_cast<int>(left.count())) <= 0) continue;
    std::uint8_t bytes[128];
    const ssize_t n = ::read(kIn, bytes, sizeof bytes);
    if (n <= 0) break;
    for (ssize_t i = 0; i < n; ++i) tokenizer.push(bytes[i], KeyClock::now());
  }
  return kitty;
}

bool term_is_linux() {
  const char* term = std::getenv("TERM");
  return term && std::strncmp(term, "linux", 5) == 0;
}

}  // namespace

TerminalSession::TerminalSession(const pc::ScreenModel& model, std::function<void()> wake_key_read)
    : model_(model), wake_key_read_(std::move(wake_key_read)) {}

std::unique_ptr<TerminalSession> TerminalSession::open(const pc::ScreenModel& model,
                                                       pc::ScanCodeSink& keys,
                                                       std::function<void()> wake_key_read,
                                                       std::string& error) {
  if (!::isatty(kIn) || !::isatty(STDOUT_FILENO)) {
    error = "the full screen needs a terminal on standard input and output (or use --batch or --keys)";
    return nullptr;
  }
  std::unique_ptr<TerminalSession> session(new TerminalSession(model, std::move(wake_key_read)));
  g_restore = RestoreState{};
  if (::tcgetattr(kIn, &g_restore.saved_termios) != 0) {
    error = std::string("cannot read the terminal's modes: ") + std::strerror(errno);
    return nullptr;
  }

  // A descriptor of its own, so that non-blocking writes leave the shell's
  // standard output as it is.
  int out_fd = -1;
  if (const char* name = ::ttyname(STDOUT_FILENO))
    out_fd = ::open(name, O_WRONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (out_fd < 0) {
    out_fd = ::fcntl(STDOUT_FILENO, F_DUPFD_CLOEXEC, 3);
    if (out_fd < 0) {
      error = std::string("cannot open the terminal: ") + std::strerror(errno);
      return nullptr;
    }
    g_restore.saved_flags = ::fcntl(out_fd, F_GETFL);
    g_restore.flags_fd = out_fd;
    ::fcntl(out_fd, F_SETFL, g_restore.saved_flags | O_NONBLOCK);
  }
  session->out_fd_ = out_fd;
  g_restore.out_fd = out_fd;
  g_restore.leave_fd = ::fcntl(out_fd, F_DUPFD_CLOEXEC, 3);
  g_restore.null_fd = ::open("/dev/null", O_WRONLY | O_CLOEXEC);

  int keyboard_mode = 0;
  const bool console = ::ioctl(kIn, KDGKBMODE, &keyboard_mode) == 0;
  ConsoleKeymap keymap;
  if (console) keymap = read_console_keymap();

  const termios raw = raw_termios(g_restore.saved_termios);
  if (::tcsetattr(kIn, TCSAFLUSH, &raw) != 0) {
    error = std::string("cannot set the terminal's modes: ") + std::strerror(errno);
    restore_terminal_now();
    return nullptr;
  }

  TerminalProfile& profile = session->profile_;
  profile.linux_console = console || term_is_linux();
  profile.alternate_screen = !profile.linux_console;
  if (console && ::ioctl(kIn, KDSKBMODE, K_RAW) == 0) {
    g_restore.have_keyboard_mode = true;
    g_restore.keyboard_mode = keyboard_mode;
    session->source_ = std::make_unique<ConsoleKeys>(
        keys, keymap, static_cast<ConsoleSwitcher*>(session.get()));
  } else if (!console && probe_kitty(out_fd)) {
    profile.kitty_flags = KittyKeys::kFlags;
    profile.focus_events = true;
    session->source_ = std::make_unique<KittyKeys>(keys);
  } else {
    profile.focus_events = !console;
    session->source_ = std::make_unique<PlainTerminalKeys>(keys);
  }
  set_leave_bytes(profile);
  system::set_crash_terminal_restore(&restore_terminal_after_crash);

  const std::string enter = enter_sequence(profile);
  write_all(out_fd, enter.data(), enter.size());
  system::install_terminal_handlers();

  session->painter_ = std::make_unique<TerminalPainter>(model, out_fd);
  session->painter_->start();
  TerminalSession* self = session.get();
  session->input_ = std::make_unique<InputThread>(kIn, *session->source_, [self] { self->on_signals(); });
  session->input_->start();
  return session;
}

TerminalSession::~TerminalSession() { restore(); }

void TerminalSession::close() {
  if (restored_) return;
  if (input_) input_->stop();
  if (painter_) painter_->finish(std::chrono::milliseconds(1000));
  restore();
}

void TerminalSession::restore() {
  if (restored_) return;
  restored_ = true;
  if (input_) input_->stop();
  if (painter_) painter_->pause(std::chrono::milliseconds(200));
  if (profile_.kitty_flags != 0) {
    // Releases in flight were sent under the kitty flags: pop them first,
    // let the terminal's last reports arrive, and leave them unread.
    static constexpr char kPop[] = "\x1b[<u";
    write_all(out_fd_, kPop, sizeof kPop - 1);
    for (int quiet = 0; quiet < 8; ++quiet) {
      pollfd in{kIn, POLLIN, 0};
      if (::poll(&in, 1, 25) <= 0) break;
      std::uint8_t bytes[256];
      if (::read(kIn, bytes, sizeof bytes) <= 0) break;
    }
    TerminalProfile popped = profile_;
    popped.kitty_flags = 0;
    set_leave_bytes(popped);
  }
  restore_terminal_now();
  system::set_crash_terminal_restore(nullptr);
  system::remove_terminal_handlers();
  painter_.reset();
  input_.reset();
  for (int fd : {out_fd_, g_restore.leave_fd, g_restore.null_fd})
    if (fd >= 0) ::close(fd);
  g_restore = RestoreState{};
  out_fd_ = -1;
}

void TerminalSession::switch_to(int number) { ::ioctl(kIn, VT_ACTIVATE, number); }

void TerminalSession::enter_modes(bool with_entering_bytes) {
  const termios raw = raw_termios(g_restore.saved_termios);
  ::tcsetattr(kIn, TCSANOW, &raw);
  if (g_restore.have_keyboard_mode) ::ioctl(kIn, KDSKBMODE, K_RAW);
  if (g_restore.flags_fd >= 0) ::fcntl(g_restore.flags_fd, F_SETFL, g_restore.saved_flags | O_NONBLOCK);
  if (!with_entering_bytes) return;
  const std::string enter = enter_sequence(profile_);
  write_all(out_fd_, enter.data(), enter.size());
}

void TerminalSession::suspend() {
  if (restored_) return system::suspend_process();
  painter_->pause(std::chrono::milliseconds(200));
  restore_terminal_now();
  system::suspend_process();
  // Continued: the terminal is ours again.
  enter_modes(true);
  painter_->resume();
}

void TerminalSession::on_signals() {
  const system::SignalEvents events = system::take_signal_events();
  if (system::suspend_requested()) {
    // The process is about to stand still: no key stays held through it.
    source_->release_all();
    wake_key_read_();
  }
  if (system::stop_requested()) wake_key_read_();
  if (events.continued) {
    // After a suspend, or stopped by someone else (SIGSTOP): the shell may
    // have changed the modes; taking them again costs nothing.
    enter_modes(false);
    painter_->request_full_repaint();
  }
  if (events.resized) painter_->request_full_repaint();
}

}  // namespace xy::terminal
