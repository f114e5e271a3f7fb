#pragma once
// The SVG text on its way out: a buffer of its own, with the numbers
// formatted by hand straight into it, so that a drawing of millions of
// corners is written in a blink. It goes to a file descriptor, or to a
// string (for tests). The buffer is emptied only when a put would not fit,
// or by flush, or by flush_if_half_full where time does not matter.

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

#include "plotter/step_point.h"

namespace xy::preview {

class SvgOutput {
 public:
  explicit SvgOutput(int descriptor) : descriptor_(descriptor) {}
  explicit SvgOutput(std::string* text) : text_(text) {}
  SvgOutput(const SvgOutput&) = delete;
  SvgOutput& operator=(const SvgOutput&) = delete;
  ~SvgOutput() { flush(); }

  void put(const char* text) { put(text, std::strlen(text)); }
  void put(const char* text, std::size_t length) {
    if (used_ + length > kSize) flush();
    if (length > kSize) return write_out(text, length);
    std::memcpy(buffer_ + used_, text, length);
    used_ += length;
  }
  void put(const std::string& text) { put(text.data(), text.size()); }
  // Steps as millimetres: one decimal, exact.
  void millimetres(std::int64_t steps);
  // Y steps as the picture's millimetres (Y down).
  void picture_y(std::int64_t steps) { millimetres(-steps); }
  // A point as "x,y" in the picture's coordinates, after a space unless
  // it is `first`.
  void point(plotter::StepPoint p, bool first = true);
  void number(std::uint64_t value);

  // Everything put so far handed on; false once a write failed.
  bool flush() {
    if (used_ > 0) write_out(buffer_, used_);
    used_ = 0;
    return !failed_;
  }
  void flush_if_half_full() {
    if (used_ > kSize / 2) flush();
  }
  bool failed() const { return failed_; }
  int error() const { return error_; }

 private:
  static constexpr std::size_t kSize = 1 << 16;
  void write_out(const char* data, std::size_t length);

  int descriptor_ = -1;
  std::string* text_ = nullptr;
  bool failed_ = false;
  int error_ = 0;
  std::size_t used_ = 0;
  char buffer_[kSize];
};

}  // namespace xy::preview
