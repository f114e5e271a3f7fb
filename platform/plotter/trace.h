#pragma once
// The port trace: one line per port access, in order: "out XX" for every
// data-register write (two lower-case hex digits), "wait N" for every timer
// wait (the requested count). Lines are formatted by hand into a large
// buffer: a trace of millions of pulses must not slow the preview much.

#include <cstdint>
#include <cstdio>
#include <string>

#include "driver/port.h"
#include "platform/plotter/port_observer.h"

namespace xy::platform {

class TraceWriter final : public PortObserver {
 public:
  TraceWriter() = default;
  TraceWriter(const TraceWriter&) = delete;
  TraceWriter& operator=(const TraceWriter&) = delete;
  ~TraceWriter() override;

  // Creates or truncates `path`; an error message when it cannot.
  std::string open(const std::string& path);
  void out(std::uint8_t byte) {
    if (used_ + 8 > kSize) flush();
    static constexpr char kHex[] = "0123456789abcdef";
    char* p = buffer_ + used_;
    p[0] = 'o', p[1] = 'u', p[2] = 't', p[3] = ' ';
    p[4] = kHex[byte >> 4], p[5] = kHex[byte & 15], p[6] = '\n';
    used_ += 7;
  }
  void wait(std::uint16_t count);
  void flush();
  // Flushes once the buffer is half full, so that out() and wait() never
  // need to (the port calls this inside its timer waits).
  void flush_if_half_full() {
    if (used_ > kSize / 2) flush();
  }
  // Flushes and closes; an error message when a write failed.
  std::string close();

  // As a port observer: every access as its lines, a pulse as its four.
  void byte_out(std::uint8_t byte) override { out(byte); }
  void waited(std::uint16_t count) override { wait(count); }
  void pulse_begins(std::uint8_t byte, std::uint16_t count) override { pulse(byte, count); }
  void strobe_out(std::uint8_t byte) override { (void)byte; }
  void pulses(std::uint8_t byte, std::uint16_t count, std::uint32_t pulses) override;
  void line(const driver::StepLine& line, std::uint16_t count) override;
  void make_room() override { flush_if_half_full(); }

 private:
  // One pulse's lines: out byte, wait count, out byte with the strobe, out byte.
  void pulse(std::uint8_t byte, std::uint16_t count) {
    out(byte);
    wait(count);
    out(static_cast<std::uint8_t>(byte | driver::kStrobeBit));
    out(byte);
  }

  static constexpr std::size_t kSize = 1 << 16;
  std::FILE* file_ = nullptr;
  std::string path_;
  bool failed_ = false;
  std::size_t used_ = 0;
  char buffer_[kSize];
};

}  // namespace xy::platform
