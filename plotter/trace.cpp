/*
 * Formats port accesses as text lines in buffer_ and hands the buffer to file_ when it fills or
 * grows old. open() makes the writer the crash trace, which the handler reaches through
 * g_crash_trace alone. close() and abandon() end that role before they touch the file, so a signal
 * arriving later leaves the file to them.
 */
#include "plotter/trace.h"

#include <unistd.h>

#include <atomic>
#include <ctime>

#include "driver/port.h"
#include "system/way_out.h"

namespace xy::plotter {
namespace {

// The open trace, for the crash handler.
std::atomic<TraceWriter*> g_crash_trace{nullptr};

void crash_trace_flush() {
  // The exchange takes the pointer away, so a second call finds null and nothing is written twice.
  if (TraceWriter* trace = g_crash_trace.exchange(nullptr)) trace->flush_after_crash();
}

// write(2) until done or failed, from a signal handler.
void write_fully(int descriptor, const char* data, std::size_t length) noexcept {
  while (length > 0) {
    const ssize_t written = ::write(descriptor, data, length);
    if (written <= 0) return;
    data += written;
    length -= static_cast<std::size_t>(written);
  }
}

}  // namespace

TraceWriter::~TraceWriter() { abandon(); }

std::string TraceWriter::open(const std::string& path) {
  abandon();
  path_ = path;
  used_ = 0;
  if (auto reason = file_.open(path); !reason.empty()) return "cannot create the trace " + path + ": " + reason;
  g_crash_trace.store(this);
  system::set_crash_trace_flush(&crash_trace_flush);
  return {};
}

void TraceWriter::wait(std::uint16_t count) {
  // The longest line, "wait 65535" with its newline, takes 11 bytes, so room for 12 is enough.
  if (used_ + 12 > kSize) flush();
  char digits[6];
  int length = 0;
  // The digits come out last first, 120 as 0, 2, 1, and are copied in reverse below; testing at
  // the end gives a count of 0 its one digit.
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
    // A pulse takes at most 32 bytes (three out lines of 7, a wait of 11), so checking after each
    // one keeps the buffer from filling inside a pulse.
    flush_if_half_full();
  }
}

void TraceWriter::line(const driver::StepLine& line, std::uint16_t count) {
  line.for_each_pulse([&](std::uint8_t byte) {
    pulse(byte, count);
    flush_if_half_full();
  });
}

void TraceWriter::make_room() {
  if (!real_pace_) {
    flush_if_half_full();
    return;
  }
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  flush_if_due(static_cast<std::int64_t>(now.tv_sec) * 1000000000 + now.tv_nsec);
}

void TraceWriter::flush() {
  if (used_ > 0 && file_.is_open()) file_.write(buffer_, used_);
  used_ = 0;
}

std::string TraceWriter::close() {
  if (!file_.is_open()) return {};
  stop_being_the_crash_trace();
  flush();
  if (auto reason = file_.commit(); !reason.empty()) return "writing the trace " + path_ + " failed: " + reason;
  return {};
}

void TraceWriter::abandon() {
  stop_being_the_crash_trace();
  used_ = 0;
  file_.abandon();
}

void TraceWriter::flush_after_crash() noexcept {
  const int descriptor = file_.descriptor();
  if (descriptor < 0) return;
  write_fully(descriptor, buffer_, used_);
  used_ = 0;
  static constexpr char kHex[] = "0123456789abcdef";
  const auto lifted = static_cast<std::uint8_t>(last_out_ & ~driver::kPenBit);
  const char line[] = {'o', 'u', 't', ' ', kHex[lifted >> 4], kHex[lifted & 15], '\n'};
  write_fully(descriptor, line, sizeof line);
  file_.commit_after_crash();
}

void TraceWriter::stop_being_the_crash_trace() {
  // A failed exchange overwrites its first argument, hence the copy; another writer that is the
  // crash trace by now stays registered.
  TraceWriter* self = this;
  g_crash_trace.compare_exchange_strong(self, nullptr);
}

}  // namespace xy::plotter
