#include "preview/svg_output.h"

#include <unistd.h>

#include <array>
#include <cerrno>

namespace xy::preview {

namespace {

// The digits of 0 to 999, each in four bytes: the digits, then their count
// in the last byte.
constexpr auto kWholeMillimetres = [] {
  std::array<std::array<char, 4>, 1000> table{};
  for (int value = 0; value < 1000; ++value) {
    auto& entry = table[static_cast<std::size_t>(value)];
    const int count = value < 10 ? 1 : value < 100 ? 2 : 3;
    int rest = value;
    for (int i = count - 1; i >= 0; --i, rest /= 10) entry[static_cast<std::size_t>(i)] = static_cast<char>('0' + rest % 10);
    entry[3] = static_cast<char>(count);
  }
  return table;
}();

// Steps as millimetres into `into` (room for 24 characters): one decimal,
// exact, none when it is 0. Returns the end.
char* format_millimetres(char* into, std::int64_t steps) {
  const bool negative = steps < 0;
  std::uint64_t magnitude = negative ? 0 - static_cast<std::uint64_t>(steps) : steps;
  if (negative) *into++ = '-';
  // Below 1000 mm (the whole travel and more): the whole millimetres from
  // a table, the tenth behind them.
  if (magnitude < 10000) {
    const auto value = static_cast<std::uint32_t>(magnitude);
    const auto tenth = value % 10;
    const auto& whole = kWholeMillimetres[value / 10];
    std::memcpy(into, whole.data(), whole.size());  // the room of 24 holds the four
    into += whole[3];
    if (tenth != 0) {
      into[0] = '.';
      into[1] = static_cast<char>('0' + tenth);
      into += 2;
    }
    return into;
  }
  char text[24];
  char* const end = text + sizeof text;
  char* at = end;  // filled from the right
  const auto tenth = static_cast<char>('0' + magnitude % 10);
  magnitude /= 10;
  if (tenth != '0') {
    *--at = tenth;
    *--at = '.';
  }
  do {
    *--at = static_cast<char>('0' + magnitude % 10);
    magnitude /= 10;
  } while (magnitude != 0);
  const auto length = static_cast<std::size_t>(end - at);
  std::memcpy(into, at, length);
  return into + length;
}

}  // namespace

void SvgOutput::millimetres(std::int64_t steps) {
  if (used_ + 24 > kSize) flush();
  used_ = static_cast<std::size_t>(format_millimetres(buffer_ + used_, steps) - buffer_);
}

void SvgOutput::point(plotter::StepPoint p, bool first) {
  if (used_ + 64 > kSize) flush();
  char* at = buffer_ + used_;
  if (!first) *at++ = ' ';
  at = format_millimetres(at, p.x);
  *at++ = ',';
  at = format_millimetres(at, -static_cast<std::int64_t>(p.y));
  used_ = static_cast<std::size_t>(at - buffer_);
}

void SvgOutput::number(std::uint64_t value) {
  char text[24];
  char* const end = text + sizeof text;
  char* at = end;
  do {
    *--at = static_cast<char>('0' + value % 10);
    value /= 10;
  } while (value != 0);
  put(at, static_cast<std::size_t>(end - at));
}

void SvgOutput::write_out(const char* data, std::size_t length) {
  if (text_) {
    text_->append(data, length);
    return;
  }
  while (length > 0 && !failed_) {
    const ssize_t written = ::write(descriptor_, data, length);
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) {
      failed_ = true;
      error_ = written < 0 ? errno : EIO;
      return;
    }
    data += written;
    length -= static_cast<std::size_t>(written);
  }
}

}  // namespace xy::preview
