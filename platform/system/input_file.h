#pragma once
// The one open input stream, read as raw bytes. Only regular files open: a
// directory, FIFO or device is a name that does not open. While none is
// open, rewinding does nothing and reading gives the end at once.

#include <cstdio>
#include <memory>
#include <string>

namespace xy::platform {

class InputFile {
 public:
  InputFile() = default;
  InputFile(const InputFile&) = delete;
  InputFile& operator=(const InputFile&) = delete;
  ~InputFile();

  // Opens `name` for reading ("rb"); the stream open before is closed first.
  // False when the name does not open; then no stream is open.
  bool open(const std::string& name);
  // Makes `bytes` the stream, as if a file held them (tests and fuzzing);
  // the stream open before is closed first.
  void open_bytes(std::string bytes);
  // The next byte (0 to 255), or -1 at the end or on a read error.
  // Only the main flow reads the stream: no locking per byte.
  int next_byte() { return stream_ ? getc_unlocked(stream_) : -1; }
  // Back to the first byte.
  void rewind();
  bool is_open() const { return stream_ != nullptr; }
  // Bytes read so far and the file's length (0 and 0 while none is open),
  // for a progress display.
  long position() const;
  long length() const;

 private:
  void close();

  static constexpr std::size_t kReadBuffer = 1 << 16;  // bytes
  std::FILE* stream_ = nullptr;
  std::string bytes_;  // what an in-memory stream reads
  std::unique_ptr<char[]> buffer_;  // the file stream's, kept for every file opened
};

// True when `name` names a regular file that can be opened for reading.
bool is_readable_regular_file(const std::string& name);

// True when `name` names a folder (a link to one included).
bool is_folder(const std::string& name);

}  // namespace xy::platform
