// The rule every output file is written by: a regular file replaced whole
// or left as it was (a kill -9 included), a name still to be created
// written in place or shown only whole, a device or FIFO written in place
// and never replaced, a link's target written and the link kept, temporary
// names within NAME_MAX, and the identity by which two paths are told to
// be one file.

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <variant>

#include "fakes/files.h"
#include "fakes/scratch_folder.h"
#include "system/output_file.h"

namespace xy {
namespace {

namespace fs = std::filesystem;
using system::OutputFile;
using system::OutputKind;

class OutputFileTest : public testing::ScratchFolderTest {
 public:
  OutputFileTest() : ScratchFolderTest("/tmp/xy4140-output-file-XXXXXX") {}

  // The names in the folder: no temporary copy may be left behind.
  std::size_t entries() const {
    return static_cast<std::size_t>(std::distance(fs::directory_iterator(scratch_), fs::directory_iterator()));
  }
  static std::string write_and_commit(const std::string& target, const std::string& text) {
    OutputFile file;
    if (auto reason = file.open(target); !reason.empty()) return "open: " + reason;
    file.write(text.data(), text.size());
    return file.commit();
  }
};

TEST_F(OutputFileTest, WhatEachKindOfPathGetsOnCommit) {
  struct Case {
    const char* name;
    void (*prepare)(OutputFileTest&);
    const char* written;  // the path written
    const char* read_back;  // where the content must be
    OutputKind kind;
    std::size_t entries_after;
  };
  const Case cases[] = {
      {"a regular file is replaced",
       [](OutputFileTest& t) { t.put("plot.svg", "old drawing, longer than the new one"); },
       "plot.svg", "plot.svg", OutputKind::kReplace, 1},
      {"a name still to be created is created",
       [](OutputFileTest&) {}, "new.svg", "new.svg", OutputKind::kCreate, 1},
      {"a link's target is replaced and the link kept",
       [](OutputFileTest& t) {
         t.put("target.svg", "old");
         fs::create_symlink("target.svg", t.path("link.svg"));
       },
       "link.svg", "target.svg", OutputKind::kReplace, 2},
      {"a link through a link to a file in another folder",
       [](OutputFileTest& t) {
         fs::create_directory(t.path("sub"));
         t.put("sub/target.svg", "old");
         fs::create_symlink("sub/target.svg", t.path("first"));
         fs::create_symlink(t.path("first"), t.path("second"));
       },
       "second", "sub/target.svg", OutputKind::kReplace, 3},
      {"a dangling link's target is created",
       [](OutputFileTest& t) { fs::create_symlink("later.svg", t.path("link.svg")); },
       "link.svg", "later.svg", OutputKind::kCreate, 2},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    fs::remove_all(scratch_);
    fs::create_directory(scratch_);
    c.prepare(*this);
    OutputFile file;
    ASSERT_EQ(file.open(path(c.written)), "");
    EXPECT_EQ(file.kind(), c.kind);
    ASSERT_TRUE(file.write("new", 3));
    EXPECT_EQ(file.commit(), "");
    EXPECT_EQ(testing::read_file(path(c.read_back)), "new");
    EXPECT_EQ(entries(), c.entries_after) << "no temporary copy left";
    if (std::string(c.written) != c.read_back) {
      EXPECT_TRUE(fs::is_symlink(path(c.written))) << "the link is still a link";
    }
  }
}

TEST_F(OutputFileTest, AbandonedOrFailedTheOldContentStays) {
  struct Case {
    const char* name;
    bool existed;
    bool fail_a_write;  // else abandon
  };
  const Case cases[] = {
      {"a regular file abandoned", true, false},
      {"a regular file whose write failed", true, true},
      {"a new name abandoned is removed again", false, false},
      {"a new name whose write failed is removed again", false, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    fs::remove_all(scratch_);
    fs::create_directory(scratch_);
    if (c.existed) put("trace.txt", "the old trace\n");
    {
      OutputFile file;
      ASSERT_EQ(file.open(path("trace.txt")), "");
      file.write("half a new tr", 13);
      if (c.fail_a_write) {
        file.fail(ENOSPC);
        EXPECT_NE(file.commit().find("No space left"), std::string::npos);
      } else {
        file.abandon();
      }
    }
    if (c.existed) {
      EXPECT_EQ(testing::read_file(path("trace.txt")), "the old trace\n");
      EXPECT_EQ(entries(), 1u);
    } else {
      EXPECT_EQ(entries(), 0u);
    }
  }
}

TEST_F(OutputFileTest, DestroyedUncommittedIsAbandoned) {
  put("screen.txt", "old screen");
  {
    OutputFile file;
    ASSERT_EQ(file.open(path("screen.txt")), "");
    file.write("new", 3);
  }
  EXPECT_EQ(testing::read_file(path("screen.txt")), "old screen");
  EXPECT_EQ(entries(), 1u);
}

TEST_F(OutputFileTest, SpecialFilesAreWrittenInPlaceNeverReplaced) {
  // /dev/full through a link: the write fails, the device and the link stay.
  fs::create_symlink("/dev/full", path("full.svg"));
  {
    OutputFile file;
    ASSERT_EQ(file.open(path("full.svg")), "");
    EXPECT_EQ(file.kind(), OutputKind::kInPlace);
    EXPECT_FALSE(file.write("<svg/>", 6));
    EXPECT_NE(file.commit().find("No space left"), std::string::npos);
  }
  EXPECT_TRUE(fs::is_symlink(path("full.svg")));
  EXPECT_TRUE(fs::is_character_file("/dev/full"));
  fs::create_symlink("/dev/null", path("null"));
  EXPECT_EQ(write_and_commit(path("null"), "anything"), "");
  EXPECT_TRUE(fs::is_character_file("/dev/null"));

  // A FIFO: its reader gets the content, and it is still a FIFO.
  ASSERT_EQ(::mkfifo(path("pipe").c_str(), 0600), 0);
  EXPECT_NE(write_and_commit(path("pipe"), "x").find("no program reads it"), std::string::npos)
      << "a FIFO nobody reads is an error, not a wait";
  // Held open for reading and writing by the test: the reader's open does
  // not wait, and its read ends when the test lets go.
  const int holder = ::open(path("pipe").c_str(), O_RDWR);
  ASSERT_GE(holder, 0);
  std::string received;
  const int reading = ::open(path("pipe").c_str(), O_RDONLY);  // at once: a writer is there
  std::thread reader([&] { received = testing::read_to_end(reading); });
  EXPECT_EQ(write_and_commit(path("pipe"), "through the pipe"), "");
  ::close(holder);
  reader.join();
  EXPECT_EQ(received, "through the pipe");
  EXPECT_TRUE(fs::is_fifo(path("pipe")));
}

// /dev/stdout when standard output is a pipe: /proc's link names no path
// ("pipe:[N]"), and the pipe is written through the link.
TEST_F(OutputFileTest, APipeBehindAProcLinkIsWrittenThroughIt) {
  int ends[2];
  ASSERT_EQ(::pipe(ends), 0);
  const std::string link = "/proc/self/fd/" + std::to_string(ends[1]);
  EXPECT_EQ(write_and_commit(link, "down the pipe"), "");
  ::close(ends[1]);
  EXPECT_EQ(testing::read_to_end(ends[0]), "down the pipe");
}

TEST_F(OutputFileTest, ALegalNameOfNameMaxBytesIsReplacedAndCreated) {
  for (std::size_t length : {249u, 250u, 254u, 255u}) {
    SCOPED_TRACE(length);
    const std::string name(length, 'n');
    fs::remove_all(scratch_);
    fs::create_directory(scratch_);
    EXPECT_EQ(write_and_commit(path(name), "first"), "") << "created";
    EXPECT_EQ(write_and_commit(path(name), "second"), "") << "replaced";
    EXPECT_EQ(testing::read_file(path(name)), "second");
    EXPECT_EQ(entries(), 1u);
  }
  // A name of two-byte characters is cut at a character's start.
  std::string czech;
  for (int i = 0; i < 127; ++i) czech += "\xC5\xA1";  // 254 bytes of 's' with a caron
  EXPECT_EQ(write_and_commit(path(czech), "first"), "");
  EXPECT_EQ(write_and_commit(path(czech), "second"), "");
  EXPECT_EQ(testing::read_file(path(czech)), "second");
}

TEST_F(OutputFileTest, PathsThatCannotBeOutputs) {
  fs::create_directory(path("dir"));
  fs::create_symlink("loop", path("loop"));
  put("read-only.svg", "kept");
  fs::permissions(path("read-only.svg"), fs::perms::owner_read);
  struct Case {
    const char* name;
    std::string path;
    const char* reason;
  };
  const Case cases[] = {
      {"a folder", path("dir"), "folder"},
      {"a missing folder", path("no/such.svg"), "no such folder"},
      {"a loop of links", path("loop"), "symbolic links"},
      {"an empty name", "", "empty"},
      {"a name longer than the folder takes", path(std::string(256, 'n')), "too long"},
      {"a file made read-only", path("read-only.svg"), "Permission denied"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Root may write to a read-only file, and so replace it.
    if (c.path == path("read-only.svg") && ::geteuid() == 0) continue;
    auto resolved = system::resolve_output(c.path);
    ASSERT_TRUE(std::holds_alternative<std::string>(resolved));
    EXPECT_NE(std::get<std::string>(resolved).find(c.reason), std::string::npos)
        << std::get<std::string>(resolved);
    OutputFile file;
    EXPECT_FALSE(file.open(c.path).empty());
    EXPECT_FALSE(file.is_open());
  }
}

// A process killed while it writes (kill -9, where nothing of its own
// runs) leaves every old file as it was and no copy of its own behind: the
// copies are unnamed until they are committed. A crash handler's commit
// still puts the copy in place.
TEST_F(OutputFileTest, AKilledWriterLeavesTheOldFilesAndNoCopy) {
  struct Case {
    const char* name;
    bool commit_after_crash;
    const char* trace_after;
  };
  const Case cases[] = {
      {"killed", false, "the old trace\n"},
      {"killed after a crash handler's commit", true, "the crash trace\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    fs::remove_all(scratch_);
    fs::create_directory(scratch_);
    put("trace.txt", "the old trace\n");
    put("plot.svg", "the old drawing");
    const pid_t child = ::fork();
    if (child == 0) {
      OutputFile trace, drawing, fresh;
      if (!trace.open(path("trace.txt")).empty() || !drawing.open(path("plot.svg")).empty() ||
          !fresh.open(path("new.svg"), system::NewName::kWhenComplete).empty())
        ::_exit(1);
      trace.write("the crash trace\n", 16);
      drawing.write("half a new drawing", 18);
      fresh.write("half a new drawing", 18);
      if (c.commit_after_crash) trace.commit_after_crash();
      ::kill(::getpid(), SIGKILL);
      ::_exit(2);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status)) << "status " << status;
    EXPECT_EQ(testing::read_file(path("trace.txt")), c.trace_after);
    EXPECT_EQ(testing::read_file(path("plot.svg")), "the old drawing");
    EXPECT_FALSE(fs::exists(path("new.svg")));
    EXPECT_EQ(entries(), 2u) << "no copy left behind";
  }
}

// A new name opened to show its content only when complete does not exist
// until commit(), then holds all of it, with a new file's permissions.
TEST_F(OutputFileTest, ANewNameShownWhenCompleteAppearsWhole) {
  OutputFile file;
  ASSERT_EQ(file.open(path("new.svg"), system::NewName::kWhenComplete), "");
  EXPECT_EQ(file.kind(), OutputKind::kCreate);
  ASSERT_TRUE(file.write("<svg/>", 6));
  EXPECT_FALSE(fs::exists(path("new.svg"))) << "no reader finds half of it";
  EXPECT_EQ(file.commit(), "");
  EXPECT_EQ(testing::read_file(path("new.svg")), "<svg/>");
  const mode_t mask = ::umask(0);
  ::umask(mask);
  struct stat status {};
  ASSERT_EQ(::stat(path("new.svg").c_str(), &status), 0);
  EXPECT_EQ(status.st_mode & 0777, 0666 & ~mask);
  EXPECT_EQ(entries(), 1u);
  // Abandoned, nothing shows.
  OutputFile abandoned;
  ASSERT_EQ(abandoned.open(path("other.svg"), system::NewName::kWhenComplete), "");
  abandoned.write("<svg/>", 6);
  abandoned.abandon();
  EXPECT_EQ(entries(), 1u);
}

TEST_F(OutputFileTest, OneFileByAnyNameHasOneIdentity) {
  put("plot.hpg", "PA0,0;");
  fs::create_hard_link(path("plot.hpg"), path("hard.hpg"));
  fs::create_symlink("plot.hpg", path("soft.hpg"));
  const auto identity = [](const std::string& p) {
    return std::get<system::OutputTarget>(system::resolve_output(p)).identity;
  };
  struct Case {
    const char* name;
    std::string first, second;
    bool same;
  };
  const Case cases[] = {
      {"a hard link", path("plot.hpg"), path("hard.hpg"), true},
      {"a symbolic link", path("plot.hpg"), path("soft.hpg"), true},
      {"a name to be created, spelt two ways", path("x.svg"), (scratch_ / "." / "x.svg").string(), true},
      {"two names to be created", path("x.svg"), path("y.svg"), false},
      {"two files", path("plot.hpg"), path("x.svg"), false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(identity(c.first) == identity(c.second), c.same);
  }
  EXPECT_EQ(*system::identity_of_existing(path("soft.hpg")), identity(path("plot.hpg")));
}

}  // namespace
}  // namespace xy
