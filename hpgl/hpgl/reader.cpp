#include "hpgl/hpgl/reader.h"

#include "hpgl/hpgl/decimal.h"

namespace xy::hpgl::hpgl {
namespace {

constexpr int kEscape = 0x1B;
constexpr int kNone = -2;
// The most parameter bytes of a device-control sequence before its ':'.
constexpr int kDeviceControlLimit = 256;

bool is_letter(int c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }
bool is_digit(int c) { return c >= '0' && c <= '9'; }
char upper(int c) { return static_cast<char>(c >= 'a' ? c - 32 : c); }

}  // namespace

void Reader::restart() {
  pushed_ = kNone;
  pjl_ = false;
  ended_ = false;
  pcl_text_ = false;
}

int Reader::next_byte() {
  if (pushed_ != kNone) {
    const int c = pushed_;
    pushed_ = kNone;
    return c;
  }
  return file_.next_byte();
}

int Reader::peek() {
  if (pushed_ == kNone) pushed_ = file_.next_byte();
  return pushed_;
}

bool Reader::next_mnemonic(Mnemonic& mnemonic) {
  for (;;) {
    int c = next_byte();
    if (c < 0) return false;
    if (c == kEscape) {
      skip_escape();
      ++escapes;
      continue;
    }
    if (pjl_) {
      if (c == '@') {
        while (c >= 0 && c != '\n') c = next_byte();  // a PJL line
        continue;
      }
      if (c == ' ' || c == '\r' || c == '\n' || c == '\t') continue;
      pjl_ = false;
      pcl_text_ = false;  // a language that starts with no escape: HP-GL
    }
    if (pcl_text_ || !is_letter(c)) continue;
    const int second = peek();
    if (!is_letter(second)) continue;  // a lone letter is no command
    next_byte();
    ended_ = false;
    mnemonic.first = upper(c);
    mnemonic.second = upper(second);
    return true;
  }
}

bool Reader::has_number() {
  for (;;) {
    const int c = peek();
    if (c < 0 || c == kEscape || is_letter(c)) return false;
    if (c == ';') return false;
    if (is_digit(c) || c == '-' || c == '+' || c == '.') return true;
    next_byte();  // a separator: comma, blank, line end, or a stray byte
  }
}

bool Reader::next_number(double& value) {
  // One pass over the separators to the number, or to the command's end.
  int c = next_byte();
  while (!is_digit(c) && c != '-' && c != '+' && c != '.') {
    if (c == ';') {
      ended_ = true;
      return false;
    }
    if (c < 0 || c == kEscape || is_letter(c)) {
      put_back(c);
      ended_ = true;
      return false;
    }
    c = next_byte();
  }
  bool negative = false;
  if (c == '-' || c == '+') {
    negative = c == '-';
    c = next_byte();
  }
  // Up to 18 significant digits are kept; further ones only scale.
  std::uint64_t mantissa = 0;
  int digits = 0;
  DecimalExponent exponent;
  for (; is_digit(c); c = next_byte()) {
    if (digits < 18) {
      mantissa = mantissa * 10 + static_cast<std::uint64_t>(c - '0');
      if (mantissa != 0) ++digits;
    } else {
      exponent.up();
    }
  }
  if (c == '.') {
    for (c = next_byte(); is_digit(c); c = next_byte()) {
      if (digits < 18) {
        mantissa = mantissa * 10 + static_cast<std::uint64_t>(c - '0');
        if (mantissa != 0) ++digits;
        exponent.down();
      }
    }
  }
  put_back(c);
  const double result = exponent.scale(mantissa);
  value = negative ? -result : result;
  return true;
}

void Reader::end_command() {
  if (ended_) return;
  double ignored;
  while (next_number(ignored)) {
  }
}

void Reader::skip_escape() {
  const int c = next_byte();
  if (c < 0) return;
  if (c == '.') {
    // The 7475A's device control: ESC . ( and the like stand alone; those
    // with parameters run to their ':'.
    const int command = next_byte();
    if (command == '@' || command == 'H' || command == 'I' || command == 'M' ||
        command == 'N' || command == 'T' || command == 'P' || command == 'Q') {
      for (int i = 0; i < kDeviceControlLimit; ++i) {
        const int p = next_byte();
        if (p < 0 || p == ':') return;
        if (p == kEscape) {
          put_back(p);
          return;
        }
      }
    }
    return;
  }
  if (c == 'E') {
    pcl_text_ = true;  // PCL's reset: printer text follows
    pjl_ = false;
    return;
  }
  if (c >= 0x21 && c <= 0x2F) {
    skip_parameterized(c);
    return;
  }
  // Any other two-character sequence (ESC 9, ESC =, ...) ends here.
}

// ESC, the parameterized character, an optional group character, then
// value and parameter pairs: a lower-case parameter combines the next, an
// upper-case one ends the sequence. ESC % n B and ESC % n A switch between
// HP-GL/2 and PCL; a W (or ESC & p n X) is followed by n data bytes.
void Reader::skip_parameterized(int first) {
  int group = peek();
  if (group >= 0x60 && group <= 0x7E) {
    next_byte();
  } else {
    group = 0;
  }
  for (;;) {
    long number = 0;
    bool negative = false;
    int c = next_byte();
    for (; is_digit(c) || c == '-' || c == '+' || c == '.'; c = next_byte()) {
      if (c == '-') negative = true;
      if (is_digit(c) && number < 100'000'000) number = number * 10 + (c - '0');
    }
    if (c < 0) return;
    const bool last = c >= 0x40 && c <= 0x5E;
    const bool combined = c >= 0x60 && c <= 0x7E;
    if (!last && !combined) {
      put_back(c);  // not a sequence after all
      return;
    }
    const char parameter = upper(c);
    if (first == '%' && parameter == 'B') pcl_text_ = pjl_ = false;
    if (first == '%' && parameter == 'A') pcl_text_ = true;
    if (first == '%' && parameter == 'X' && negative) pcl_text_ = pjl_ = true;
    if (parameter == 'W' || (first == '&' && group == 'p' && parameter == 'X'))
      skip_bytes(negative ? 0 : number);
    if (last) return;
  }
}

void Reader::skip_bytes(long count) {
  for (long i = 0; i < count; ++i)
    if (next_byte() < 0) return;
}

}  // namespace xy::hpgl::hpgl
