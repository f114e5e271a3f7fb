// The parameter parser: numbers behind the two-letter mnemonic, each taken
// from the one before by exactly one separator character, whatever it is.
// A field where no number starts gives 0.

#include <charconv>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <system_error>

#include "hpgl/xy4140/interpreter.h"

namespace xy::hpgl::xy4140 {
namespace {

bool is_digit(char c) { return c >= '0' && c <= '9'; }
bool is_white(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

// Whole numbers below this many units in magnitude are exact as floats,
// and so are their quarters (params_whole_).
constexpr std::uint64_t kWholeLimit = std::uint64_t{1} << 24;

// The value of the plain decimal number [start, end), correctly rounded,
// as strtod gives it: an infinity beyond the double range, 0 (or the
// nearest denormal) below it. from_chars gives the same bits, without a
// copy of the text. Beyond the range it gives no value; strtod then reads
// the number in place. It reads just the span there: the span is not "0"
// (so no "0x" starts it), and what follows cannot go on a decimal number.
double decimal_value(const char* start, const char* end) {
  const char* digits = *start == '+' ? start + 1 : start;
  double value = 0.0;
  const auto [stop, error] = std::from_chars(digits, end, value);
  if (error == std::errc{} && stop == end) return value;
  char* strtod_end = nullptr;
  value = std::strtod(start, &strtod_end);
  if (strtod_end == end) return value;
  return std::strtod(std::string(start, end).c_str(), nullptr);  // never expected
}

// Converts the decimal number that starts at `text` after white space: a
// sign, digits with at most one point (one digit at least), an optional
// exponent. No hexadecimal, no "inf" or "nan". `end` is set behind the
// number, or to `text` when no number starts there (the value is then 0).
double convert_number(const char* text, const char** end, bool& whole_step_field) {
  // The common field first: an optional minus and at most 15 digits, with
  // no point or exponent behind them; its value is the whole number, as
  // below (a division by 10^0).
  {
    const char* q = text;
    const bool negative = *q == '-';
    q += negative;
    if (is_digit(*q)) {
      std::uint64_t whole = 0;
      const char* const first = q;
      while (is_digit(*q) && q - first < 15) whole = whole * 10 + static_cast<unsigned>(*q++ - '0');
      if (!is_digit(*q) && *q != '.' && *q != 'e' && *q != 'E') {
        *end = q;
        whole_step_field &= whole < kWholeLimit;
        const auto value = static_cast<double>(whole);
        return negative ? -value : value;
      }
    }
  }
  whole_step_field = false;
  const char* p = text;
  while (is_white(*p)) ++p;
  const char* start = p;
  const bool negative = *p == '-';
  if (*p == '+' || *p == '-') ++p;
  // The digits as a whole number, while they are few enough to be exact.
  int digits = 0, after_point = 0;
  std::uint64_t whole = 0;
  while (is_digit(*p)) whole = whole * 10 + static_cast<unsigned>(*p++ - '0'), ++digits;
  if (*p == '.') {
    ++p;
    while (is_digit(*p)) whole = whole * 10 + static_cast<unsigned>(*p++ - '0'), ++digits, ++after_point;
  }
  if (digits == 0) {
    *end = text;
    return 0.0;
  }
  bool has_exponent = false;
  if (*p == 'e' || *p == 'E') {
    const char* exponent = p + 1;
    if (*exponent == '+' || *exponent == '-') ++exponent;
    if (is_digit(*exponent)) {
      while (is_digit(*exponent)) ++exponent;
      p = exponent;
      has_exponent = true;
    }
  }
  *end = p;
  // A number of at most 15 digits without exponent is a whole number below
  // 2^53 times 10^-k, k <= 15: both factors are exact doubles, so one
  // division rounds it correctly, as strtod does. (The digits above wrap
  // when there are more than 19 of them; then they are not used.)
  constexpr double kPowersOfTen[16] = {1e0, 1e1, 1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                       1e8, 1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15};
  if (digits <= 15 && !has_exponent) {
    const double value = static_cast<double>(whole) / kPowersOfTen[after_point];
    return negative ? -value : value;
  }
  return decimal_value(start, p);
}

}  // namespace

int Interpreter::parse_params() {
  const char* text = state.cmd_buf.data();
  params_whole_ = false;
  // A text shorter than its mnemonic has no numbers; what lies behind its
  // NUL is text of an earlier command and is never read.
  if (text[0] == '\0' || text[1] == '\0') return 0;
  const char* p = text + 2;
  while (*p == ' ') ++p;
  if (*p == ';' || *p == '\0') return 0;

  const char* end = nullptr;
  bool whole = true;
  state.params[0] = convert_number(p, &end, whole);
  int count = 1;
  while (*end != ';' && *end != '\0') {
    if (*end == ' ') {
      ++end;
      continue;
    }
    const char* field = end + 1;
    state.params[static_cast<std::size_t>(count)] = convert_number(field, &end, whole);
    ++count;
  }
  params_whole_ = whole;
  return count;
}

}  // namespace xy::hpgl::xy4140
