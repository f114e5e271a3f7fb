#include "system/output_file.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <ctime>

namespace xy::system {
namespace {

// Links followed at most, as the kernel does for a path.
constexpr int kMaximumLinks = 40;

struct Split {
  std::string folder, name;
};

Split split(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  if (slash == std::string::npos) return {".", path};
  return {slash == 0 ? "/" : path.substr(0, slash), path.substr(slash + 1)};
}

// The folder's longest name; 255 on every file system of today.
std::size_t name_max(const std::string& folder) {
  const long length = ::pathconf(folder.c_str(), _PC_NAME_MAX);
  return length > 0 ? static_cast<std::size_t>(length) : NAME_MAX;
}

// ".NAME.XXXXXX" within NAME_MAX: NAME is cut at a character's start, so
// that a UTF-8 name stays readable.
std::string temporary_name(const Split& parts) {
  constexpr std::size_t kAround = 8;  // the dot before, ".XXXXXX" after
  std::string name = parts.name;
  const std::size_t room = name_max(parts.folder) - kAround;
  if (name.size() > room) {
    std::size_t cut = room;
    while (cut > 0 && (static_cast<unsigned char>(name[cut]) & 0xC0) == 0x80) --cut;
    name.resize(cut);
  }
  return parts.folder + "/." + name + ".XXXXXX";
}

std::string reason_of(int error) { return std::strerror(error); }

// Gives the template's trailing "XXXXXX" six letters or digits of its own,
// a different six each time.
void fill_name(std::string& name) {
  static constexpr char kCharacters[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  // splitmix64 over the clock, the process and the name's own address.
  std::uint64_t seed = static_cast<std::uint64_t>(now.tv_nsec) ^ (static_cast<std::uint64_t>(now.tv_sec) << 30) ^
                       (static_cast<std::uint64_t>(::getpid()) << 48) ^ reinterpret_cast<std::uintptr_t>(&name);
  seed += 0x9E3779B97F4A7C15ull;
  seed = (seed ^ (seed >> 30)) * 0xBF58476D1CE4E5B9ull;
  seed = (seed ^ (seed >> 27)) * 0x94D049BB133111EBull;
  seed ^= seed >> 31;
  for (std::size_t i = name.size() - 6; i < name.size(); ++i) {
    name[i] = kCharacters[seed % 62];
    seed /= 62;
  }
}

std::variant<OutputTarget, std::string> resolve_standard_output() {
  struct stat status {};
  if (::fstat(STDOUT_FILENO, &status) != 0) return std::string("standard output is closed");
  OutputTarget target;
  target.kind = OutputKind::kInPlace;
  target.target = "-";
  target.identity = FileIdentity{status.st_dev, status.st_ino, {}};
  target.character_device = S_ISCHR(status.st_mode);
  target.standard_output = true;
  return target;
}

std::variant<OutputTarget, std::string> resolve_missing(const std::string& path) {
  const Split parts = split(path);
  if (parts.name.empty()) return std::string("no file name after the last '/'");
  struct stat folder {};
  if (::stat(parts.folder.c_str(), &folder) != 0) return "no such folder " + parts.folder;
  if (!S_ISDIR(folder.st_mode)) return parts.folder + " is not a folder";
  if (::access(parts.folder.c_str(), W_OK | X_OK) != 0)
    return "the folder " + parts.folder + ": " + reason_of(errno);
  if (parts.name.size() > name_max(parts.folder))
    return reason_of(ENAMETOOLONG) + " (the folder takes " + std::to_string(name_max(parts.folder)) +
           " bytes)";
  OutputTarget target;
  target.kind = OutputKind::kCreate;
  target.target = path;
  target.identity = FileIdentity{folder.st_dev, folder.st_ino, parts.name};
  return target;
}

std::variant<OutputTarget, std::string> resolve_existing(const std::string& path,
                                                         const struct stat& status) {
  if (S_ISDIR(status.st_mode)) return std::string("it is a folder");
  OutputTarget target;
  target.target = path;
  target.identity = FileIdentity{status.st_dev, status.st_ino, {}};
  if (S_ISREG(status.st_mode)) {
    // A file its owner made read-only is not replaced behind its back.
    if (::access(path.c_str(), W_OK) != 0) return reason_of(errno);
    // Replaced through a copy beside it: the folder must take one.
    const std::string folder = split(path).folder;
    if (::access(folder.c_str(), W_OK | X_OK) != 0)
      return "the folder " + folder + " takes no new file beside it: " + reason_of(errno);
    target.kind = OutputKind::kReplace;
    return target;
  }
  if (::access(path.c_str(), W_OK) != 0) return reason_of(errno);
  target.kind = OutputKind::kInPlace;
  target.character_device = S_ISCHR(status.st_mode);
  return target;
}

// Waits until `descriptor` takes bytes again (a non-blocking terminal or
// pipe shared with another writer).
void wait_writable(int descriptor) {
  pollfd entry{descriptor, POLLOUT, 0};
  while (::poll(&entry, 1, -1) < 0 && errno == EINTR) {
  }
}

}  // namespace

std::variant<OutputTarget, std::string> resolve_output(const std::string& path) {
  if (path == "-") return resolve_standard_output();
  if (path.empty()) return std::string("an empty name");
  std::string current = path;
  for (int links = 0; links <= kMaximumLinks; ++links) {
    struct stat status {};
    if (::lstat(current.c_str(), &status) != 0) {
      if (errno == ENOENT) return resolve_missing(current);
      return reason_of(errno);
    }
    if (!S_ISLNK(status.st_mode)) return resolve_existing(current, status);
    // A device, a FIFO or a pipe behind the link (/dev/stdout on a pipe:
    // /proc's link names no path) is written through the link, in place.
    struct stat followed {};
    if (::stat(current.c_str(), &followed) == 0 && !S_ISREG(followed.st_mode) &&
        !S_ISDIR(followed.st_mode))
      return resolve_existing(current, followed);
    char text[PATH_MAX];
    const ssize_t length = ::readlink(current.c_str(), text, sizeof text);
    if (length < 0 || static_cast<std::size_t>(length) >= sizeof text) return reason_of(ENAMETOOLONG);
    const std::string link(text, static_cast<std::size_t>(length));
    current = link.starts_with('/') ? link : split(current).folder + "/" + link;
  }
  return reason_of(ELOOP);
}

std::optional<FileIdentity> identity_of_existing(const std::string& path) {
  struct stat status {};
  if (::stat(path.c_str(), &status) != 0) return std::nullopt;
  return FileIdentity{status.st_dev, status.st_ino, {}};
}

void reserve_standard_descriptors() {
  for (int descriptor = 0; descriptor <= 2; ++descriptor) {
    if (::fcntl(descriptor, F_GETFD) != -1 || errno != EBADF) continue;
    // The lowest free descriptor is this one.
    [[maybe_unused]] const int opened = ::open("/dev/null", O_RDONLY);
  }
}

OutputFile::~OutputFile() { abandon(); }

std::string OutputFile::open(const std::string& path, NewName new_name) {
  abandon();
  error_ = 0;
  auto resolved = resolve_output(path);
  if (auto* reason = std::get_if<std::string>(&resolved)) return *reason;
  const OutputTarget& target = std::get<OutputTarget>(resolved);
  kind_ = target.kind;
  target_ = target.target;
  temporary_.clear();
  named_.clear();
  unnamed_ = false;
  switch (kind_) {
    case OutputKind::kReplace: {
      struct stat old {};
      if (::stat(target_.c_str(), &old) != 0) return reason_of(errno);
      if (auto reason = open_copy(0600); !reason.empty()) return reason;
      // The copy takes the old file's permissions and, where allowed
      // (under sudo), its owner.
      ::fchmod(descriptor_, old.st_mode & 0777);
      [[maybe_unused]] const int owned = ::fchown(descriptor_, old.st_uid, old.st_gid);
      return {};
    }
    case OutputKind::kCreate:
      // Unnamed until commit(), with the permissions a new file gets.
      if (new_name == NewName::kWhenComplete && open_unnamed(0666)) return {};
      descriptor_ = ::open(target_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOCTTY, 0666);
      if (descriptor_ < 0) return reason_of(errno);
      named_ = target_;
      return {};
    case OutputKind::kInPlace:
      if (target.standard_output) {
        descriptor_ = ::fcntl(STDOUT_FILENO, F_DUPFD_CLOEXEC, 3);
        return descriptor_ < 0 ? reason_of(errno) : std::string();
      }
      // Not blocking in open: a FIFO that nobody reads is an error now,
      // not a wait before the first pulse.
      descriptor_ = ::open(target_.c_str(), O_WRONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
      if (descriptor_ < 0)
        return errno == ENXIO ? std::string("no program reads it") : reason_of(errno);
      ::fcntl(descriptor_, F_SETFL, ::fcntl(descriptor_, F_GETFL) & ~O_NONBLOCK);
      return {};
  }
  return {};
}

bool OutputFile::open_unnamed(mode_t mode) {
  temporary_ = temporary_name(split(target_));
  fill_name(temporary_);
  descriptor_ = ::open(split(target_).folder.c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, mode);
  if (descriptor_ < 0) return false;
  // linkat reaches an unnamed file through /proc without privileges.
  descriptor_link_ = "/proc/self/fd/" + std::to_string(descriptor_);
  if (::access(descriptor_link_.c_str(), F_OK) == 0) {
    unnamed_ = true;
    return true;
  }
  ::close(descriptor_);
  descriptor_ = -1;
  return false;
}

std::string OutputFile::open_copy(mode_t mode) {
  if (open_unnamed(mode)) return {};
  // No unnamed files here: a named copy beside the file.
  temporary_ = temporary_name(split(target_));
  descriptor_ = ::mkostemp(temporary_.data(), O_CLOEXEC);
  if (descriptor_ < 0) return reason_of(errno);
  named_ = temporary_;
  return {};
}

bool OutputFile::link_as(const std::string& name) const noexcept {
  return ::linkat(AT_FDCWD, descriptor_link_.c_str(), AT_FDCWD, name.c_str(), AT_SYMLINK_FOLLOW) == 0;
}

bool OutputFile::link_in() {
  // A new name is linked in whole as it is, unless one came meanwhile.
  if (kind_ == OutputKind::kCreate && link_as(target_)) {
    named_ = target_;
    return true;
  }
  if (kind_ == OutputKind::kCreate && errno != EEXIST) return false;
  // Else under a fresh name beside it, renamed over it below.
  constexpr int kAttempts = 100;
  for (int attempt = 0; attempt < kAttempts; ++attempt) {
    if (link_as(temporary_)) {
      named_ = temporary_;
      return true;
    }
    if (errno != EEXIST) return false;
    fill_name(temporary_);
  }
  return false;
}

bool OutputFile::write(const void* data, std::size_t length) {
  if (descriptor_ < 0 || error_ != 0) return false;
  const char* bytes = static_cast<const char*>(data);
  while (length > 0) {
    const ssize_t written = ::write(descriptor_, bytes, length);
    if (written < 0 && errno == EINTR) continue;
    if (written < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
      wait_writable(descriptor_);
      continue;
    }
    if (written <= 0) {
      fail(written < 0 ? errno : EIO);
      return false;
    }
    bytes += written;
    length -= static_cast<std::size_t>(written);
  }
  return true;
}

void OutputFile::fail(int error) {
  if (error_ == 0) error_ = error != 0 ? error : EIO;
}

std::string OutputFile::error() const { return error_ != 0 ? reason_of(error_) : std::string(); }

std::string OutputFile::commit() {
  if (descriptor_ < 0) return error();
  // An unnamed copy is linked in while its descriptor is still open.
  if (error_ == 0 && unnamed_ && !link_in()) fail(errno);
  if (::close(descriptor_) != 0) fail(errno);
  descriptor_ = -1;
  if (error_ == 0 && !named_.empty() && named_ != target_ && ::rename(named_.c_str(), target_.c_str()) != 0)
    fail(errno);
  if (error_ != 0) {
    if (!named_.empty()) ::unlink(named_.c_str());
    named_.clear();
    return error();
  }
  named_.clear();
  return {};
}

void OutputFile::abandon() {
  if (descriptor_ < 0) return;
  ::close(descriptor_);
  descriptor_ = -1;
  // An unnamed copy went with its descriptor; a named one, or a new
  // name written in place, is removed.
  if (!named_.empty()) ::unlink(named_.c_str());
  named_.clear();
}

void OutputFile::commit_after_crash() const noexcept {
  if (descriptor_ < 0) return;
  if (unnamed_) {
    // linkat and rename are async-signal-safe; the names were made at open.
    const std::string& name = kind_ == OutputKind::kCreate ? target_ : temporary_;
    if (!link_as(name) || kind_ == OutputKind::kCreate) return;
    ::rename(temporary_.c_str(), target_.c_str());
    return;
  }
  if (!named_.empty() && named_ != target_) ::rename(named_.c_str(), target_.c_str());
}

}  // namespace xy::system
