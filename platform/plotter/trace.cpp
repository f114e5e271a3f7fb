/*
 * Collects the trace's text in a buffer and writes it out through stdio. A failed write only sets
 * a flag while the trace goes on, and close() turns the flag into a message.
 */
#include "platform/plotter/trace.h"

#include <cerrno>
#include <cstring>

namespace xy::platform {

// The message from close() is lost here: call close() first to learn of a failure.
TraceWriter::~TraceWriter() { close(); }

std::string TraceWriter::open(const std::string& path) {
  path_ = path;
  file_ = std::fopen(path.c_str(), "wb");
  if (!file_) return "cannot create the trace " + path + ": " + std::strerror(errno);
  return {};
}

void TraceWriter::wait(std::uint16_t count) {
  // The longest line is "wait 65535" with its newline, 11 characters.
  if (used_ + 12 > kSize) flush();
  char digits[6];
  int length = 0;
  do {
    digits[length++] = static_cast<char>('0' + count % 10);
    count = static_cast<std::uint16_t>(count / 10);
  } while (count != 0);
  char* p = buffer_ + used_;
  p[0] = 'w', p[1] = 'a', p[2] = 'i', p[3] = 't', p[4] = ' ';
  int i = 5;
  while (length > 0) p[i++] = digits[--length];
  p[i++] = '\n';
  used_ += static_cast<std::size_t>(i);
}

void TraceWriter::pulses(std::uint8_t byte, std::uint16_t count, std::uint32_t pulses) {
  for (std::uint32_t i = 0; i < pulses; ++i) {
    pulse(byte, count);
    flush_if_half_full();
  }
}

void TraceWriter::line(const driver::StepLine& line, std::uint16_t count) {
  line.for_each_pulse([&](std::uint8_t byte) {
    pulse(byte, count);
    flush_if_half_full();
  });
}

void TraceWriter::flush() {
  if (file_ && used_ > 0 && std::fwrite(buffer_, 1, used_, file_) != used_) failed_ = true;
  // Emptied even after a failed write, so that there is room again.
  used_ = 0;
}

std::string TraceWriter::close() {
  if (!file_) return {};
  flush();
  // stdio may still hold text, so a full disk may show only here.
  if (std::fclose(file_) != 0) failed_ = true;
  file_ = nullptr;
  if (failed_) return "writing the trace " + path_ + " failed";
  return {};
}

}  // namespace xy::platform
