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
int Interpreter::read_command() {
  const int result = collect_command();
  state.cmd_buf[state.cmd_length] = '\0';
  return result;
}

// The text is gathered in locals and written back once: a store of a byte
// of text may alias anything, and would make the compiler reload the
// state's fields and the stream's pointers after each byte.
int Interpreter::collect_command() {
  char term = ';';
  char* const text = state.cmd_buf.data();
  std::size_t length = state.cmd_length;
  bool too_long = state.cmd_too_long;
  platform::InputFile& file = plot_file_;
  const char label_term = state.label_term;
  const auto put = [&](char c) {
    if (c == '\0') return;  // a NUL cannot be held in the text
    if (length >= kCommandCapacity) {
      too_long = true;
      return;
    }
    text[length++] = c;
  };
  const auto done = [&](int result) {
    state.cmd_length = length;
    state.cmd_too_long = too_long;
    return result;
  };
  for (;;) {
    auto c = static_cast<unsigned char>(file.next_byte());
    if (c == 0xFF) return done(1);
    if (c != ' ') {
      if (c == 0x1B) term = ':';
      if (c != '\r' && c != '\n') put(static_cast<char>(c));
      if (c == 'L') {
        c = static_cast<unsigned char>(file.next_byte());
        put(static_cast<char>(c));
        if (c == 'B') {
          for (;;) {
            const int label_byte = file.next_byte();
            if (label_byte < 0) return done(1);
            put(static_cast<char>(label_byte));
            if (static_cast<char>(label_byte) == label_term) break;
          }
          c = ';';
        }
      }
    }
    if (static_cast<char>(c) == term) return done(0);
  }
}
}  // namespace xy::hpgl
