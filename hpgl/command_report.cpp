/*
 * Tallies unknown commands under a printable key made from their leading bytes, and passes the
 * text on only when a screen was given.
 */
#include "hpgl/command_report.h"

#include <cstdio>
#include <string>

namespace xy::hpgl {
namespace {

std::string mnemonic_of(const char* text) {
  std::string out;
  for (int i = 0; i < 2 && text[i] != '\0'; ++i) {
    // Unsigned, so byte 0xE9 gives <E9>; a negative char would sign-extend to FFFFFFE9 and overrun
    // the two digits.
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

void CommandReport::unknown(const char* text) {
  ++counters.unknown;
  ++counters.unknown_by_mnemonic[mnemonic_of(text)];
  if (rows_) rows_->report_unknown(text);
}

}  // namespace xy::hpgl
