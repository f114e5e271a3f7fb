#include "platform/plotter/svg_output.h"

#include <unistd.h>

#include <cerrno>

namespace xy::platform {

void SvgOutput::millimetres(std::int64_t steps) {
  if (used_ + 24 > kSize) flush();
  char text[24];
  char* const end = text + sizeof text;
  char* at = end;  // filled from the right
  const bool negative = steps < 0;
  std::uint64_t magnitude = negative ? 0 - static_cast<std::uint64_t>(steps) : steps;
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
  if (negative) *--at = '-';
  const auto length = static_cast<std::size_t>(end - at);
  std::memcpy(buffer_ + used_, at, length);
  used_ += length;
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

}  // namespace xy::platform
