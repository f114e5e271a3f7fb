#pragma once
// The port trace: one line per port access, in order: "out XX" for every
// data-register write (two lower-case hex digits), "wait N" for every timer
// wait (the requested count). Lines are formatted by hand into a large
// buffer: a trace of millions of pulses must not slow the preview much.
//
// The file is written through system::OutputFile (system/output_file.h):
// an existing trace is replaced only by a complete new one (close()); a
// run that fails or never starts leaves it as it was.
//
// At the real pace the buffer also goes out once it holds lines older than
// kMaximumLag, so that the file follows the plotter within a tenth of a
// second; at pace none it goes out only when half full (a preview keeps its
// speed).
//
// While the trace is open it is the crash trace: a crash handler writes out
// what is buffered, then the pen lift's line (the last byte written with
// the pen bit cleared, as the crash pen lift sends it), with async-signal-
// safe calls only, and gives a replaced trace its name.

#include <cstdint>
#include <string>

#include "driver/port.h"
#include "plotter/port_observer.h"
#include "system/output_file.h"

namespace xy::plotter {

class TraceWriter final : public PortObserver {
 public:
  // The longest a line waits in the buffer at the real pace, in
  // nanoseconds (well within a tenth of a second with a wait's 27 ms on top).
  static constexpr std::int64_t kMaximumLag = 50'000'000;

  TraceWriter() = default;
  TraceWriter(const TraceWriter&) = delete;
  TraceWriter& operator=(const TraceWriter&) = delete;
  // Abandons a trace not closed: what was there before stays.
  ~TraceWriter() override;

  // Opens `path` for the trace; an error message when it cannot.
  std::string open(const std::string& path);
  void out(std::uint8_t byte) {
    if (used_ + 8 > kSize) flush();
    static constexpr char kHex[] = "0123456789abcdef";
    char* p = buffer_ + used_;
    p[0] = 'o', p[1] = 'u', p[2] = 't', p[3] = ' ';
    p[4] = kHex[byte >> 4], p[5] = kHex[byte & 15], p[6] = '\n';
    used_ += 7;
    last_out_ = byte;
  }
  void wait(std::uint16_t count);
  void flush();
  // Flushes once the buffer is half full, so that out() and wait() never
  // need to (the port calls this inside its timer waits at pace none).
  void flush_if_half_full() {
    if (used_ > kSize / 2) flush();
  }
  // The same at the real pace, `now` the monotonic clock in nanoseconds:
  // also once kMaximumLag has passed since the buffer was last found empty
  // or flushed, so that no line waits longer.
  void flush_if_due(std::int64_t now) {
    if (used_ == 0) {
      flushed_at_ = now;
      return;
    }
    if (used_ > kSize / 2 || now - flushed_at_ >= kMaximumLag) {
      flush();
      flushed_at_ = now;
    }
  }
  // Flushes and closes: the trace takes its name. An error message when a
  // write failed (the old trace then stays).
  std::string close();
  // Closes without keeping what was written.
  void abandon();

  // The crash trace's flush (see above): async-signal-safe.
  void flush_after_crash() noexcept;

  // As a port observer: every access as its lines, a pulse as its four.
  void byte_out(std::uint8_t byte) override { out(byte); }
  void waited(std::uint16_t count) override { wait(count); }
  void pulse_begins(std::uint8_t byte, std::uint16_t count) override { pulse(byte, count); }
  void strobe_out(std::uint8_t byte) override { (void)byte; }
  void pulses(std::uint8_t byte, std::uint16_t count, std::uint32_t pulses) override;
  void line(const driver::StepLine& line, std::uint16_t count) override;
  // Inside a wait: at the real pace the lines go out within kMaximumLag,
  // at pace none when the buffer is half full.
  void make_room() override;
  // Whether the waits are spent (the real pace): set by the port.
  void set_real_pace(bool real) { real_pace_ = real; }

 private:
  // One pulse's lines: out byte, wait count, out byte with the strobe, out byte.
  void pulse(std::uint8_t byte, std::uint16_t count) {
    out(byte);
    wait(count);
    out(static_cast<std::uint8_t>(byte | driver::kStrobeBit));
    out(byte);
  }
  void stop_being_the_crash_trace();

  static constexpr std::size_t kSize = 1 << 16;
  system::OutputFile file_;
  std::string path_;
  std::size_t used_ = 0;
  std::int64_t flushed_at_ = 0;
  std::uint8_t last_out_ = 0;
  bool real_pace_ = false;
  char buffer_[kSize];
};

}  // namespace xy::plotter
