/*
 * Turns step counts and plain numbers into text in a memory buffer, and passes text on to a string
 * or a file descriptor. The calls for coordinates make sure of room before they format, so the
 * digit loops carry no bounds checks. The first failed write to the descriptor is remembered with
 * its error, and later text for it is then dropped without another write.
 */
#include "platform/plotter/svg_output.h"

#include <unistd.h>

#include <cerrno>

namespace xy::platform {

namespace {

// Steps as millimetres into `into` (room for 24 characters): one decimal,
// exact, none when it is 0. Returns the end.
char* format_millimetres(char* into, std::int64_t steps) {
  const bool negative = steps < 0;
  // Negated as unsigned, so that the lowest 64-bit value has a magnitude too.
  std::uint64_t magnitude = negative ? 0 - static_cast<std::uint64_t>(steps) : steps;
  if (negative) *into++ = '-';
  // Below 10^9 steps (every place on the travel) in 32 bits: the digits are
  // counted first and written in place, from the right.
  if (magnitude < 1000000000u) {
    auto value = static_cast<std::uint32_t>(magnitude);
    const auto tenth = static_cast<char>('0' + value % 10);
    value /= 10;
    // For 12345 steps the tenth is '5' and value 1234 has 4 digits: ".5" goes to offsets 4 and 5,
    // the loop fills 3 down to 0, and the text is 1234.5.
    int digits = 1;
    for (std::uint32_t rest = value / 10; rest != 0; rest /= 10) ++digits;
    char* at = into + digits;
    char* const end = tenth != '0' ? at + 2 : at;
    if (tenth != '0') {
      at[0] = '.';
      at[1] = tenth;
    }
    do {
      *--at = static_cast<char>('0' + value % 10);
      value /= 10;
    } while (value != 0);
    return end;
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

void SvgOutput::point(StepPoint p, bool first) {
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
    // A write of 0 bytes sets no errno: it counts as EIO, since retrying it could loop forever.
    if (written <= 0) {
      failed_ = true;
      error_ = written < 0 ? errno : EIO;
      return;
    }
    data += written;
    length -= static_cast<std::size_t>(written);
  }
}

}  // namespace xy::platform
