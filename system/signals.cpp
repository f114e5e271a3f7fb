#include "system/signals.h"

#include <fcntl.h>
#include <sys/resource.h>
#include <time.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <exception>

#include "system/way_out.h"

namespace xy::system {
namespace {

// What the handlers need: the pipe they wake through, the events noted and
// when the first stop came.
int g_wake_read = -1;
int g_wake_write = -1;
std::atomic<bool> g_resized{false};
std::atomic<bool> g_continued{false};
std::atomic<std::int64_t> g_first_stop_at{0};

// A main flow that has not begun its way out this long after a stop is
// stuck: a repeated stop then ends the process through the crash path.
constexpr std::int64_t kStuckAfter = 1'000'000'000;  // nanoseconds

constexpr int kStopSignals[] = {SIGHUP,  SIGINT,  SIGTERM,   SIGQUIT, SIGUSR1, SIGUSR2,
                                SIGALRM, SIGVTALRM, SIGPROF, SIGXCPU, SIGSTKFLT, SIGIO, SIGPWR};
constexpr int kCrashSignals[] = {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT, SIGSYS, SIGTRAP};

std::int64_t monotonic_now() {
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);  // async-signal-safe
  return static_cast<std::int64_t>(now.tv_sec) * 1'000'000'000 + now.tv_nsec;
}

void wake_byte() {
  if (g_wake_write < 0) return;
  const char byte = 1;
  [[maybe_unused]] const ssize_t written = ::write(g_wake_write, &byte, 1);  // a full pipe wakes as well
}

// Notes a stop; true when it is a repeat that must take the crash path.
bool note_stop(int signal) {
  int expected = 0;
  if (g_stop_signal.compare_exchange_strong(expected, signal)) {
    g_first_stop_at.store(monotonic_now());
    return false;
  }
  return repeat_takes_crash_path(is_leaving(), monotonic_now() - g_first_stop_at.load());
}

void on_stop_signal(int signal) {
  const int saved_errno = errno;
  if (note_stop(signal)) {
    run_crash_actions();
    ::signal(signal, SIG_DFL);
    ::raise(signal);  // delivered when this handler returns
  }
  wake_byte();
  errno = saved_errno;
}

void on_crash_signal(int signal) {
  // SA_RESETHAND has put the default action back; the signal raised again
  // here ends the process when the handler returns.
  run_crash_actions();
  ::raise(signal);
}

void on_terminal_signal(int signal) {
  const int saved_errno = errno;
  if (signal == SIGWINCH) g_resized.store(true);
  if (signal == SIGTSTP) g_suspend_requested.store(true);
  if (signal == SIGCONT) g_continued.store(true);
  wake_byte();
  errno = saved_errno;
}


void on_terminate() {
  run_crash_actions();
  ::signal(SIGABRT, SIG_DFL);
  std::abort();
}

void install(int signal, void (*handler)(int), int flags) {
  struct sigaction action {};
  action.sa_handler = handler;
  sigemptyset(&action.sa_mask);
  action.sa_flags = flags;
  sigaction(signal, &action, nullptr);
}

// SIGTSTP's handler in every mode: a request, acted on by the main flow.
void install_suspend_handler() { install(SIGTSTP, on_terminal_signal, SA_RESTART); }

alignas(16) char g_alternate_stack[64 * 1024];

}  // namespace

bool repeat_takes_crash_path(bool leaving, std::int64_t since_first) {
  return !leaving && since_first >= kStuckAfter;
}

bool is_stop_signal(int signal) {
  for (int stop : kStopSignals)
    if (stop == signal) return true;
  return signal >= SIGRTMIN && signal <= SIGRTMAX;
}

bool is_crash_signal(int signal) {
  for (int crash : kCrashSignals)
    if (crash == signal) return true;
  return false;
}

void install_stop_handlers() {
  if (g_wake_read < 0) {
    int fds[2];
    if (::pipe2(fds, O_NONBLOCK | O_CLOEXEC) == 0) {
      g_wake_read = fds[0];
      g_wake_write = fds[1];
    }
  }
  // A crash by stack overflow needs a stack of its own for its handler.
  stack_t stack{};
  stack.ss_sp = g_alternate_stack;
  stack.ss_size = sizeof g_alternate_stack;
  sigaltstack(&stack, nullptr);
  for (int signal : kStopSignals) install(signal, on_stop_signal, SA_RESTART);
  for (int signal = SIGRTMIN; signal <= SIGRTMAX; ++signal) install(signal, on_stop_signal, SA_RESTART);
  for (int signal : kCrashSignals) install(signal, on_crash_signal, SA_RESETHAND | SA_ONSTACK);
  ::signal(SIGPIPE, SIG_IGN);
  ::signal(SIGXFSZ, SIG_IGN);
  install_suspend_handler();
  std::set_terminate(on_terminate);
}

void install_terminal_handlers() {
  install_suspend_handler();
  install(SIGCONT, on_terminal_signal, SA_RESTART);
  install(SIGWINCH, on_terminal_signal, SA_RESTART);
  ::signal(SIGPIPE, SIG_IGN);
}

void remove_terminal_handlers() {
  ::signal(SIGCONT, SIG_DFL);
  ::signal(SIGWINCH, SIG_DFL);
}

int signal_wake_fd() { return g_wake_read; }

void drain_signal_wake() {
  if (g_wake_read < 0) return;
  char bytes[64];
  while (::read(g_wake_read, bytes, sizeof bytes) > 0) {
  }
}

SignalEvents take_signal_events() {
  SignalEvents events;
  events.resized = g_resized.exchange(false);
  events.continued = g_continued.exchange(false);
  return events;
}

void request_suspend() {
  g_suspend_requested.store(true);
  wake_byte();
}

void request_stop(int signal) {
  // A repeat that must take the crash path is raised, so that the handler
  // takes it; any other is only noted.
  if (note_stop(signal)) {
    ::raise(signal);
    return;
  }
  wake_byte();
}

void suspend_process() {
  ::signal(SIGTSTP, SIG_DFL);
  sigset_t set;
  sigemptyset(&set);
  sigaddset(&set, SIGTSTP);
  pthread_sigmask(SIG_UNBLOCK, &set, nullptr);
  ::raise(SIGTSTP);  // the process stops here until SIGCONT
  install_suspend_handler();
}

void die_of_signal(int signal) {
  if (signal == SIGQUIT || signal == SIGXCPU) {
    const rlimit no_core{0, 0};
    setrlimit(RLIMIT_CORE, &no_core);
  }
  ::signal(signal, SIG_DFL);
  sigset_t set;
  sigemptyset(&set);
  sigaddset(&set, signal);
  pthread_sigmask(SIG_UNBLOCK, &set, nullptr);
  ::raise(signal);
  std::_Exit(128 + signal);  // a signal whose default action does not end the process
}

}  // namespace xy::system
