// The command reader cuts the file into command texts. A text runs to its
// terminator: ';', or ':' once an ESC has come in the same text (an escape
// sequence is one text). Spaces, CR and LF never reach the text, except in a
// label and in the byte after an 'L', which is always stored as it came. LB
// starts a label, which runs to `label_term` whatever it holds. The end of
// the file, and a byte FFh outside a label, end the input; a text cut off
// there is not executed.

#include "hpgl/interpreter.h"

namespace xy::hpgl {

// The text's NUL is put behind it once, when read_command returns.
void Interpreter::append(char c) {
  if (c == '\0') return;  // a NUL cannot be held in the text
  if (state.cmd_length >= kCommandCapacity) {
    state.cmd_too_long = true;
    return;
  }
  state.cmd_buf[state.cmd_length++] = c;
}

int Interpreter::take_byte() {
  const int byte = plot_file_.next_byte();
  if (byte >= 0) ++text_bytes_;
  return byte;
}

int Interpreter::read_command() {
  text_bytes_ = 0;
  const int result = collect_command();
  state.cmd_buf[state.cmd_length] = '\0';
  return result;
}

int Interpreter::collect_command() {
  char term = ';';
  for (;;) {
    auto c = static_cast<unsigned char>(take_byte());
    if (c == 0xFF) return 1;
    if (c != ' ') {
      if (c == 0x1B) term = ':';
      if (c != '\r' && c != '\n') append(static_cast<char>(c));
      if (c == 'L') {
        c = static_cast<unsigned char>(take_byte());
        append(static_cast<char>(c));
        if (c == 'B') {
          for (;;) {
            const int label_byte = take_byte();
            if (label_byte < 0) return 1;
            append(static_cast<char>(label_byte));
            if (static_cast<char>(label_byte) == state.label_term) break;
          }
          c = ';';
        }
      }
    }
    if (static_cast<char>(c) == term) return 0;
  }
}

}  // namespace xy::hpgl
