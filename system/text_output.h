#pragma once
// Text for a person reading a stream (standard error in --batch): the
// progress line and the pen-change prompt write through it, so that the
// console never writes a file itself.

#include <cstdio>
#include <string_view>

namespace xy::system {

class TextOutput {
 public:
  virtual ~TextOutput() = default;
  // Writes `text` as it stands (no newline added) and flushes it, so that it
  // is seen at once.
  virtual void write(std::string_view text) = 0;
};

// A stdio stream, not owned.
class StreamOutput final : public TextOutput {
 public:
  explicit StreamOutput(std::FILE* stream) : stream_(stream) {}
  void write(std::string_view text) override;

 private:
  std::FILE* stream_;
};

}  // namespace xy::system
