/*
 * Serves bytes from a file or from a string in memory through the same two pointers, at_ and end_.
 * When they meet, refill reads the file's next block; for a string that is simply the end. Both
 * ways of opening close the former stream first and finish with rewind, which sets the pointers
 * and so needs the descriptor or the in-memory flag in place.
 */
#include "system/input_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <utility>

namespace xy::system {

InputFile::~InputFile() { close(); }

void InputFile::close() {
  if (descriptor_ >= 0) ::close(descriptor_);
  descriptor_ = -1;
  in_memory_ = false;
  at_ = end_ = nullptr;
  buffer_offset_ = 0;
}

void InputFile::open_bytes(std::string bytes) {
  close();
  // The read pointers will point into bytes_, so it must not change while this stream is open.
  bytes_ = std::move(bytes);
  in_memory_ = true;
  rewind();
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
  // Set only after every check has passed, so a failed open leaves no stream.
  descriptor_ = descriptor;
  // A drawing is read straight through: large reads, few system calls.
  if (!buffer_) buffer_ = std::make_unique<unsigned char[]>(kReadBuffer);
  rewind();
  return true;
}

int InputFile::refill() {
  if (descriptor_ < 0) return -1;  // in memory: the end
  // Adds the used-up block to the offset: after a first full block it goes from 0 to 65536.
  // Emptying the buffer next keeps repeated calls at the end from adding it again.
  buffer_offset_ += static_cast<long>(end_ - buffer_.get());
  at_ = end_ = buffer_.get();
  ssize_t got;
  do {
    got = ::read(descriptor_, buffer_.get(), kReadBuffer);
  } while (got < 0 && errno == EINTR);
  if (got <= 0) return -1;  // the end, or a read error
  end_ = buffer_.get() + got;
  // The bytes are unsigned, so 0xFF is returned as 255 and cannot be mistaken for -1.
  return *at_++;
}

void InputFile::rewind() {
  if (in_memory_) {
    at_ = reinterpret_cast<const unsigned char*>(bytes_.data());
    end_ = at_ + bytes_.size();
  } else if (descriptor_ >= 0) {
    ::lseek(descriptor_, 0, SEEK_SET);
    buffer_offset_ = 0;
    at_ = end_ = buffer_.get();
  }
}

long InputFile::position() const {
  if (in_memory_) return static_cast<long>(at_ - reinterpret_cast<const unsigned char*>(bytes_.data()));
  if (descriptor_ < 0) return 0;
  return buffer_offset_ + static_cast<long>(at_ - buffer_.get());
}

long InputFile::length() const {
  if (in_memory_) return static_cast<long>(bytes_.size());
  struct stat status {};
  if (descriptor_ < 0 || ::fstat(descriptor_, &status) != 0) return 0;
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

}  // namespace xy::system
