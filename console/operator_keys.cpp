/*
 * Serves a key read by copying the non-empty prompt rows, 23 and 24, from the screen model to the
 * messages and then waiting for Enter; the read returns that one key code or leaves by an
 * exception, so a caller that gets a key may take it as the operator's answer.
 */
#include "console/operator_keys.h"

namespace xy::console {
namespace {

// Columns 10 to 79 of a screen row (inside the frame), without trailing
// spaces. The row's text is UTF-8: characters are counted, not bytes.
std::string prompt_row(const pc::ScreenModel& model, int row) {
  const std::string text = model.row_text(row);
  std::string result;
  int column = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const auto byte = static_cast<unsigned char>(text[i]);
    // Bytes of the form 10xxxxxx continue a UTF-8 character and keep its column, so a character of
    // several bytes is taken or dropped whole.
    if ((byte & 0xC0) != 0x80) ++column;
    if (column >= 10 && column <= 79) result += text[i];
  }
  while (!result.empty() && result.back() == ' ') result.pop_back();
  return result;
}

}  // namespace

std::uint16_t OperatorKeys::read_key() {
  for (int row : {23, 24}) {
    const std::string text = prompt_row(model_, row);
    if (!text.empty()) messages_.write("xy4140: " + text + "\n");
  }
  messages_.write("xy4140: press Enter when the pen is in\n");
  switch (enter_.wait_for_enter()) {
    case system::EnterAnswer::kEnter: break;
    case system::EnterAnswer::kNoTerminal:
      throw NoOperator{"the drawing asks for a pen change (SP), but there is no terminal to answer "
                       "it: run it from a terminal"};
    case system::EnterAnswer::kTerminalClosed:
      throw NoOperator{"the terminal closed while the drawing waited for a pen change (SP)"};
  }
  return pc::key::kEnter;
}

}  // namespace xy::console
