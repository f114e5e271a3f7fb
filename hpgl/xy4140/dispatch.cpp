#include <cstdio>
#include <cstring>

#include "hpgl/xy4140/interpreter.h"

namespace xy::hpgl::xy4140 {
namespace {

// The mnemonic of a text as the summary counts it: its first two
// characters, those that are no printable ASCII as <HH>.
std::string mnemonic_of(const char* text) {
  std::string out;
  for (int i = 0; i < 2 && text[i] != '\0'; ++i) {
    const auto c = static_cast<unsigned char>(text[i]);
    if (c >= 0x21 && c <= 0x7E) {
      out.push_back(static_cast<char>(c));
    } else {
      char hex[8];
      std::snprintf(hex, sizeof hex, "<%02X>", c);
      out += hex;
    }
  }
  return out;
}

}  // namespace

void Interpreter::dispatch_command() {
  if (state.cmd_too_long) {
    report_unknown(state.cmd_buf.data());
    return;
  }
  switch (state.cmd_buf[0]) {
    case ';': break;
    case 'A': cmd_arc(); break;
    case 'C': cmd_circle(); break;
    case 'L': cmd_label(); break;
    case 'P': cmd_plot(); break;
    case 'S': cmd_select(); break;
    case 'V': cmd_velocity(); break;
    default: report_unknown(state.cmd_buf.data()); break;
  }
}

void Interpreter::report_unknown(const char* text) {
  ++counters.unknown;
  ++counters.unknown_by_mnemonic[mnemonic_of(text)];
  rows_.report_unknown(text);
}

}  // namespace xy::hpgl::xy4140
