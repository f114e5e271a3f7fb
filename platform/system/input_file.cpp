#include "platform/system/input_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <memory>
#include <utility>

namespace xy::platform {

InputFile::~InputFile() { close(); }

void InputFile::close() {
  if (stream_) std::fclose(stream_);
  stream_ = nullptr;
}

void InputFile::open_bytes(std::string bytes) {
  close();
  bytes_ = std::move(bytes);
  // fmemopen reads exactly the bytes given, NUL bytes included; a buffer of
  // size 0 is an empty stream.
  stream_ = ::fmemopen(bytes_.data(), bytes_.size(), "rb");
}

bool InputFile::open(const std::string& name) {
  close();
  if (name.empty()) return false;
  // O_NONBLOCK keeps a FIFO without a writer from blocking the open; the
  // descriptor is checked to be a regular file before it becomes the stream.
  const int descriptor = ::open(name.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (descriptor < 0) return false;
  struct stat status {};
  if (::fstat(descriptor, &status) != 0 || !S_ISREG(status.st_mode)) {
    ::close(descriptor);
    return false;
  }
  const int flags = ::fcntl(descriptor, F_GETFL);
  if (flags >= 0) ::fcntl(descriptor, F_SETFL, flags & ~O_NONBLOCK);
  stream_ = ::fdopen(descriptor, "rb");
  if (!stream_) {
    ::close(descriptor);
    return false;
  }
  // A drawing is read straight through: large reads, few system calls.
  if (!buffer_) buffer_ = std::make_unique<char[]>(kReadBuffer);
  std::setvbuf(stream_, buffer_.get(), _IOFBF, kReadBuffer);
  return true;
}

void InputFile::rewind() {
  if (stream_) std::rewind(stream_);
}

long InputFile::position() const {
  if (!stream_) return 0;
  const long offset = std::ftell(stream_);
  return offset < 0 ? 0 : offset;
}

long InputFile::length() const {
  struct stat status {};
  if (!stream_ || ::fstat(::fileno(stream_), &status) != 0) return 0;
  return static_cast<long>(status.st_size);
}

bool is_readable_regular_file(const std::string& name) {
  InputFile file;
  return file.open(name);
}

bool is_folder(const std::string& name) {
  struct stat status {};
  return ::stat(name.c_str(), &status) == 0 && S_ISDIR(status.st_mode);
}

}  // namespace xy::platform
