#pragma once
// How the program writes a file it was asked for (the port trace, the SVG
// drawing, the screen): either the whole new content ends up under the
// name, or the run reports a failure and what was there before is left as
// it was.
//
// The path is first followed through its symbolic links (relative links
// from the folder of the link, at most 40 of them), and what it leads to
// decides how it is written:
//   - a regular file is replaced: the content goes to an unnamed file in
//     the same folder (O_TMPFILE), which commit() links in as
//     ".NAME.XXXXXX" (NAME shortened so that the whole name stays within
//     the folder's NAME_MAX) and at once renames over the file. It takes
//     the old file's permission bits and, where allowed, its owner. A file
//     that is not writable is an error, not replaced. No fsync: a power cut
//     may lose the new content, never the name's old one. abandon(), a
//     failed write, an open file destroyed uncommitted and a kill -9 leave
//     the old file as it was and no copy behind: an unnamed file goes with
//     its last descriptor. Where the file system has no unnamed files, the
//     copy is the named ".NAME.XXXXXX" from the start, removed again on
//     every way out but a kill;
//   - a name that does not exist yet is created and written in place, so
//     that a trace can be followed while it grows; abandon() removes it
//     again (nothing was there before). Opened with NewName::kWhenComplete
//     (the SVG, the screen), it is instead written unnamed like a
//     replacement and linked in under its name only by commit(), so that no
//     reader ever finds half of it;
//   - anything else (a device such as /dev/null, a FIFO, a terminal) is
//     opened and written in place, never replaced or truncated, and "-" is
//     standard output; a FIFO nobody reads is an error rather than a wait;
//   - a folder, a missing folder, a name longer than the folder takes or a
//     loop of links is an error.
// A symbolic link is never replaced: its target is written.
//
// The writer's side: open() once, then write() (or write to descriptor())
// any number of times, then commit() or abandon(). A writer that streams
// its content as it grows (the SVG's strokes as they are drawn) does the
// same: everything it writes goes to the unnamed copy or the special
// file; only commit() makes a regular file's name show it. A writer that
// writes the whole content anew each time opens a new OutputFile each time;
// kind() tells whether that makes sense (a special file takes one copy).

#include <sys/types.h>

#include <cstddef>
#include <optional>
#include <string>
#include <variant>

namespace xy::system {

// What a path leads to, found without opening anything for writing.
enum class OutputKind {
  kReplace,   // an existing regular file
  kCreate,    // a name that does not exist yet, in an existing folder
  kInPlace,   // a device, a FIFO, a terminal, standard output
};

// The file a path names, for telling whether two paths are one file: an
// existing file by its device and inode, a name still to be created by its
// folder's device and inode and the name within it.
struct FileIdentity {
  dev_t device = 0;
  ino_t inode = 0;
  std::string name;  // empty for an existing file
  bool operator==(const FileIdentity&) const = default;
};

struct OutputTarget {
  OutputKind kind = OutputKind::kCreate;
  std::string target;      // the file written: the path with its links followed
  FileIdentity identity;
  bool character_device = false;  // /dev/null, a terminal: shared harmlessly
  bool standard_output = false;   // "-"
};

// Follows `path` to what would be written; the reason as a message (such
// as "no such folder") when it cannot be an output. Opens nothing.
std::variant<OutputTarget, std::string> resolve_output(const std::string& path);

// The identity of an existing file (links followed), or nullopt.
std::optional<FileIdentity> identity_of_existing(const std::string& path);

// Makes sure descriptors 0, 1 and 2 are open, so that no file opened later
// takes the place of a closed standard stream; a closed one is opened on
// /dev/null for reading only, so that writing to it still fails.
void reserve_standard_descriptors();

// When a name that does not exist yet shows the content.
enum class NewName {
  kAsWritten,      // created at once and written in place (a trace to follow)
  kWhenComplete,   // linked in by commit(), whole (a drawing, a screen)
};

class OutputFile {
 public:
  OutputFile() = default;
  OutputFile(const OutputFile&) = delete;
  OutputFile& operator=(const OutputFile&) = delete;
  // Abandons what is not committed.
  ~OutputFile();

  // Opens `path` for writing as above; the reason (strerror's text or the
  // like) when it cannot, empty on success.
  std::string open(const std::string& path, NewName new_name = NewName::kAsWritten);
  bool is_open() const { return descriptor_ >= 0; }
  OutputKind kind() const { return kind_; }
  // The descriptor to write to (-1 when not open). A write that fails on
  // it is to be reported through fail().
  int descriptor() const { return descriptor_; }

  // Writes all of `length` bytes (EINTR and short writes retried); false,
  // the first error kept, when that fails. Nothing is written after a
  // failure.
  bool write(const void* data, std::size_t length);
  // Notes a failed write made on descriptor() directly.
  void fail(int error);
  bool failed() const { return error_ != 0; }
  // The first failure's text, empty while none.
  std::string error() const;

  // Closes the file; a replaced file's temporary copy takes its name. The
  // reason when a write failed before or the close or rename fails (the
  // file then abandoned), empty on success.
  std::string commit();
  // Closes the file and undoes what open() did to the name (see above).
  void abandon();

  // From a crash handler, async-signal-safe: gives a replaced file's
  // temporary copy its name as it stands (written in full up to here).
  void commit_after_crash() const noexcept;

 private:
  // An unnamed file in the target's folder (O_TMPFILE); false where the
  // file system or a missing /proc has none.
  bool open_unnamed(mode_t mode);
  // The copy a replacement is written to: unnamed, else a named one.
  std::string open_copy(mode_t mode);
  // Links the unnamed copy in under `name`; errno says why not.
  bool link_as(const std::string& name) const noexcept;
  // Links the unnamed copy in: a new name directly, else beside the file.
  bool link_in();

  OutputKind kind_ = OutputKind::kCreate;
  int descriptor_ = -1;
  int error_ = 0;
  bool unnamed_ = false;   // the content is in an unnamed file until commit()
  std::string target_;     // the file written
  std::string temporary_;  // the copy's name beside the file, ".NAME.XXXXXX"
  std::string named_;      // the name what is written has now, removed when abandoned
  std::string descriptor_link_;  // "/proc/self/fd/N" of the unnamed file, for linkat
};

}  // namespace xy::system
