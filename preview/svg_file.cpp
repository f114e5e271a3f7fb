#include "preview/svg_file.h"

#include "system/output_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

namespace xy::preview {
namespace {

// The scratch files go where temporary files go, unnamed from the start
// (O_TMPFILE), so that not even a kill -9 leaves one behind; where the file
// system has none, a named one is removed at once.
int open_scratch() {
  const char* variable = std::getenv("TMPDIR");
  const std::string folder = variable && *variable ? variable : "/tmp";
  const int unnamed = ::open(folder.c_str(), O_TMPFILE | O_RDWR | O_EXCL | O_CLOEXEC, 0600);
  if (unnamed >= 0) return unnamed;
  std::string name = folder + "/xy4140-svg-XXXXXX";
  const int descriptor = ::mkostemp(name.data(), O_CLOEXEC);
  if (descriptor >= 0) ::unlink(name.c_str());
  return descriptor;
}

}  // namespace

SvgSpool::SvgSpool() : descriptor_(open_scratch()) {
  if (descriptor_ < 0) open_error_ = errno;
  out_ = std::make_unique<SvgOutput>(descriptor_);
}

SvgSpool::~SvgSpool() {
  out_.reset();
  if (descriptor_ >= 0) ::close(descriptor_);
}

std::string SvgSpool::error() const {
  if (open_error_ != 0) return std::string("cannot make a scratch file: ") + std::strerror(open_error_);
  if (out_->failed()) return std::string("a scratch file failed: ") + std::strerror(out_->error());
  return {};
}

bool SvgSpool::copy_to(SvgOutput& to, int to_descriptor) {
  if (!out_->flush() || descriptor_ < 0) return false;
  if (!to.flush()) return false;
  const off_t size = ::lseek(descriptor_, 0, SEEK_END);
  off_t from = 0;
  while (from < size) {
    if (to_descriptor >= 0) {
      const ssize_t copied = ::copy_file_range(descriptor_, &from, to_descriptor, nullptr,
                                               static_cast<std::size_t>(size - from), 0);
      if (copied > 0) continue;
      if (copied < 0 && errno == EINTR) continue;
    }
    // No kernel copy here (a string, an old kernel, another file system): by hand.
    char buffer[1 << 15];
    const ssize_t got = ::pread(descriptor_, buffer, sizeof buffer, from);
    if (got <= 0) return false;
    to.put(buffer, static_cast<std::size_t>(got));
    from += got;
    if (!to.flush()) return false;
  }
  return true;
}

void SvgSpool::append_to(std::string& text) {
  if (!out_->flush() || descriptor_ < 0) return;
  const off_t size = ::lseek(descriptor_, 0, SEEK_END);
  const std::size_t start = text.size();
  text.resize(start + static_cast<std::size_t>(size));
  off_t from = 0;
  while (from < size) {
    const ssize_t got = ::pread(descriptor_, text.data() + start + from,
                                static_cast<std::size_t>(size - from), from);
    if (got <= 0) break;
    from += got;
  }
}

std::string write_whole_file(const std::string& path,
                             const std::function<void(SvgOutput&, int)>& render) {
  // A regular file is replaced whole by the rename, and a new name shows
  // only the whole drawing; a device or a FIFO is written in place
  // (system/output_file.h).
  system::OutputFile file;
  if (auto reason = file.open(path, system::NewName::kWhenComplete); !reason.empty())
    return "cannot create the drawing " + path + ": " + reason;
  {
    SvgOutput out(file.descriptor());
    render(out, file.descriptor());
    if (!out.flush()) file.fail(out.error() != 0 ? out.error() : EIO);
  }
  if (auto reason = file.commit(); !reason.empty())
    return "writing the drawing " + path + " failed: " + reason;
  return {};
}

}  // namespace xy::preview
