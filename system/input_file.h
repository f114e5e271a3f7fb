#pragma once
// The one open input stream, read as raw bytes. Only regular files open: a
// directory, FIFO or device is a name that does not open. While none is
// open, rewinding does nothing and reading gives the end at once.
//
// The stream reads ahead in large blocks of its own; a reader may scan the
// bytes read ahead at once (ahead) and take those it used (take), instead
// of asking for them one by one.

#include <cstddef>
#include <memory>
#include <span>
#include <string>

namespace xy::system {

class InputFile {
 public:
  InputFile() = default;
  InputFile(const InputFile&) = delete;
  InputFile& operator=(const InputFile&) = delete;
  ~InputFile();

  // Opens `name` for reading; the stream open before is closed first.
  // False when the name does not open; then no stream is open.
  bool open(const std::string& name);
  // Makes `bytes` the stream, as if a file held them (tests and fuzzing);
  // the stream open before is closed first.
  void open_bytes(std::string bytes);
  // The next byte (0 to 255), or -1 at the end or on a read error.
  // Only the main flow reads the stream: no locking per byte.
  int next_byte() { return at_ != end_ ? *at_++ : refill(); }
  // The bytes read ahead and not taken yet; empty when a read is due.
  std::span<const unsigned char> ahead() const {
    return {at_, static_cast<std::size_t>(end_ - at_)};
  }
  // Takes the first `count` bytes of ahead(), as next_byte would.
  void take(std::size_t count) { at_ += count; }
  // Back to the first byte.
  void rewind();
  bool is_open() const { return descriptor_ >= 0 || in_memory_; }
  // Bytes read so far and the file's length (0 and 0 while none is open),
  // for a progress display.
  long position() const;
  long length() const;

 private:
  void close();
  int refill();

  static constexpr std::size_t kReadBuffer = 1 << 16;  // bytes
  int descriptor_ = -1;
  bool in_memory_ = false;
  std::string bytes_;  // what an in-memory stream reads
  std::unique_ptr<unsigned char[]> buffer_;  // the file's read-ahead, kept for every file opened
  const unsigned char* at_ = nullptr;        // the next byte
  const unsigned char* end_ = nullptr;       // behind the bytes read ahead
  long buffer_offset_ = 0;                   // the file offset of buffer_[0]
};

// True when `name` names a regular file that can be opened for reading.
bool is_readable_regular_file(const std::string& name);

// True when `name` names a folder (a link to one included).
bool is_folder(const std::string& name);

}  // namespace xy::system
