#include "console/operator_keys.h"

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <cerrno>

#include "platform/system/way_out.h"

namespace xy::console {
namespace {

// Columns 10 to 79 of a screen row (inside the frame), without trailing
// spaces. The row's text is UTF-8: characters are counted, not bytes.
std::string prompt_row(const platform::ScreenModel& model, int row) {
  const std::string text = model.row_text(row);
  std::string result;
  int column = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const auto byte = static_cast<unsigned char>(text[i]);
    if ((byte & 0xC0) != 0x80) ++column;
    if (column >= 10 && column <= 79) result += text[i];
  }
  while (!result.empty() && result.back() == ' ') result.pop_back();
  return result;
}

}  // namespace

OperatorKeys::~OperatorKeys() {
  if (terminal_ >= 0) ::close(terminal_);
}

std::uint16_t OperatorKeys::read_key() {
  for (int row : {23, 24}) {
    const std::string text = prompt_row(model_, row);
    if (!text.empty()) std::fprintf(messages_, "xy4140: %s\n", text.c_str());
  }
  std::fputs("xy4140: press Enter when the pen is in\n", messages_);
  std::fflush(messages_);
  if (terminal_ < 0) terminal_ = ::open(terminal_path_.c_str(), O_RDONLY | O_NOCTTY | O_CLOEXEC);
  if (terminal_ < 0)
    throw NoOperator{"the drawing asks for a pen change (SP), but there is no terminal to answer "
                     "it: run it from a terminal"};
  for (;;) {
    platform::act_on_pending_stop();
    pollfd poll_terminal{terminal_, POLLIN, 0};
    const int ready = ::poll(&poll_terminal, 1, 100);
    if (ready < 0 && errno == EINTR) continue;
    if (ready == 0) continue;
    char byte = 0;
    const ssize_t got = ready > 0 ? ::read(terminal_, &byte, 1) : -1;
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0)
      throw NoOperator{"the terminal closed while the drawing waited for a pen change (SP)"};
    if (byte == '\n' || byte == '\r') return platform::key::kEnter;
  }
}

}  // namespace xy::console
