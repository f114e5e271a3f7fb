// The parameter parser: numbers behind the two-letter mnemonic, each taken
// from the one before by exactly one separator character, whatever it is.
// A field where no number starts gives 0.

#include <cstdlib>
#include <cstring>
#include <string>

#include "hpgl/interpreter.h"

namespace xy::hpgl {
namespace {

bool is_digit(char c) { return c >= '0' && c <= '9'; }
bool is_white(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

// Converts the decimal number that starts at `text` after white space: a
// sign, digits with at most one point (one digit at least), an optional
// exponent. No hexadecimal, no "inf" or "nan". `end` is set behind the
// number, or to `text` when no number starts there (the value is then 0).
double convert_number(const char* text, const char** end) {
  const char* p = text;
  while (is_white(*p)) ++p;
  const char* start = p;
  if (*p == '+' || *p == '-') ++p;
  int digits = 0;
  while (is_digit(*p)) ++p, ++digits;
  if (*p == '.') {
    ++p;
    while (is_digit(*p)) ++p, ++digits;
  }
  if (digits == 0) {
    *end = text;
    return 0.0;
  }
  if (*p == 'e' || *p == 'E') {
    const char* exponent = p + 1;
    if (*exponent == '+' || *exponent == '-') ++exponent;
    if (is_digit(*exponent)) {
      while (is_digit(*exponent)) ++exponent;
      p = exponent;
    }
  }
  *end = p;
  // The span is a plain decimal number now; strtod rounds it correctly and
  // gives an infinity beyond the double range.
  const std::string number(start, p);
  return std::strtod(number.c_str(), nullptr);
}

}  // namespace

int Interpreter::parse_params() {
  const char* text = state.cmd_buf.data();
  // A text shorter than its mnemonic has no numbers; what lies behind its
  // NUL is text of an earlier command and is never read.
  if (text[0] == '\0' || text[1] == '\0') return 0;
  const char* p = text + 2;
  while (*p == ' ') ++p;
  if (*p == ';' || *p == '\0') return 0;

  const char* end = nullptr;
  state.params[0] = convert_number(p, &end);
  int count = 1;
  while (*end != ';' && *end != '\0') {
    if (*end == ' ') {
      ++end;
      continue;
    }
    const char* field = end + 1;
    state.params[static_cast<std::size_t>(count)] = convert_number(field, &end);
    ++count;
  }
  return count;
}

}  // namespace xy::hpgl
