#include "system/enter_key.h"

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <cerrno>

#include "system/signals.h"
#include "system/way_out.h"

namespace xy::system {

TerminalEnterKey::~TerminalEnterKey() {
  if (terminal_ >= 0) ::close(terminal_);
}

EnterAnswer TerminalEnterKey::wait_for_enter() {
  if (terminal_ < 0) terminal_ = ::open(path_.c_str(), O_RDONLY | O_NOCTTY | O_CLOEXEC);
  if (terminal_ < 0) return EnterAnswer::kNoTerminal;
  for (;;) {
    // The wait ends on a stop asked for: the main flow unwinds from here.
    if (const int signal = pending_stop_signal()) throw EmergencyStop{signal};
    // A suspend: the program waits for the operator and moves nothing.
    if (take_suspend_request()) suspend_process();
    pollfd poll_terminal{terminal_, POLLIN, 0};
    const int ready = ::poll(&poll_terminal, 1, 100);
    if (ready < 0 && errno == EINTR) continue;
    if (ready == 0) continue;
    char byte = 0;
    const ssize_t got = ready > 0 ? ::read(terminal_, &byte, 1) : -1;
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) return EnterAnswer::kTerminalClosed;
    if (byte == '\n' || byte == '\r') return EnterAnswer::kEnter;
  }
}

}  // namespace xy::system
