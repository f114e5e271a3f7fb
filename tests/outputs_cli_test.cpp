// The program's outputs as an operator meets them, the built program run in
// a scratch folder: paths that clash with the drawing or with each other are
// refused before anything is written; special files and links are written
// in place and kept; long legal names work; a failure keeps the trace and
// screen that were there before; a summary that does not reach standard
// output fails the run.

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <signal.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "fakes/files.h"
#include "fakes/program_process.h"
#include "fakes/scratch_folder.h"

namespace xy {
namespace {

namespace fs = std::filesystem;

using Outcome = testing::ProcessOutcome;

// Runs the built program as a child process and judges it from outside: by its exit status or
// signal, its standard error and the files it leaves. The Outputs fixture puts kDrawing into the
// scratch folder as plot.hpg, and run() starts the program there, so the tests can pass bare file
// names. The statuses expected are 2 for clashing paths, 1 for a run that fails and 0 for success.
// Tests that loop over cases put their files back at the start of each pass, because one folder
// serves the whole test.
constexpr const char* kDrawing = "PA40,40;PD;PA400,40;PA400,400;PU;";

class Outputs : public testing::ScratchFolderTest {
 public:
  Outputs() : ScratchFolderTest("/tmp/xy4140-outputs-XXXXXX") {}
  void SetUp() override {
    ScratchFolderTest::SetUp();
    put("plot.hpg", kDrawing);
  }
  std::string get(const std::string& name) const { return testing::read_file(path(name)); }

  // Runs the program in the scratch folder (fakes/program_process.h).
  Outcome run(std::vector<std::string> arguments, const std::string& stdout_path = "",
              const std::function<void()>& in_child = {},
              const std::function<void(pid_t)>& while_running = {}) {
    return testing::run_program_process(scratch_, XY4140_BINARY, std::move(arguments), stdout_path, in_child,
                                        while_running);
  }
};

// Checks that the message is a single line ending in a newline: the first newline must also be the
// last character. The empty case has to stop first, because find() would give npos and size() - 1
// would wrap round to the same value, so the comparison would pass on no message at all.
void expect_one_line(const Outcome& outcome, const std::string& named) {
  ASSERT_FALSE(outcome.err.empty());
  EXPECT_EQ(outcome.err.find('\n'), outcome.err.size() - 1) << outcome.err;
  EXPECT_NE(outcome.err.find(named), std::string::npos) << outcome.err;
}

TEST_F(Outputs, PathsThatAreOneFileAreRefusedBeforeAnythingIsWritten) {
  struct Case {
    const char* name;
    std::vector<std::string> arguments;
    // Text the error line must contain, so that the operator can tell which path was refused.
    const char* named;
  };
  const Case cases[] = {
      {"the SVG over the drawing", {"--svg", "plot.hpg", "plot.hpg"}, "--svg plot.hpg"},
      {"the trace over the drawing", {"--trace", "plot.hpg", "plot.hpg"}, "--trace plot.hpg"},
      {"the screen over the drawing", {"--screen", "plot.hpg", "plot.hpg"}, "--screen plot.hpg"},
      {"the SVG over the drawing named without .hpg", {"--svg", "plot.hpg", "plot"}, "the drawing"},
      {"the SVG over the drawing through a hard link", {"--svg", "hard.hpg", "plot.hpg"}, "hard.hpg"},
      {"the SVG over the drawing through a symbolic link", {"--svg", "soft.svg", "plot.hpg"},
       "soft.svg"},
      {"the trace and the SVG, an existing file", {"--trace", "old.txt", "--svg", "old.txt", "plot.hpg"},
       "--trace old.txt"},
      {"the trace and the SVG, a new name spelt two ways",
       {"--trace", "x", "--svg", "./x", "plot.hpg"}, "--svg ./x"},
      {"the trace and the screen", {"--trace", "t", "--screen", "t", "plot.hpg"}, "--screen t"},
      {"the trace and the summary's standard output",
       {"--trace", ".stdout", "plot.hpg"}, "standard output"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // This also deletes the plot.hpg that SetUp() made, so the drawing is put back below before
    // the links to it are created.
    fs::remove_all(scratch_);
    fs::create_directory(scratch_);
    put("plot.hpg", kDrawing);
    put("old.txt", "old\n");
    fs::create_hard_link(path("plot.hpg"), path("hard.hpg"));
    fs::create_symlink("plot.hpg", path("soft.svg"));
    std::vector<std::string> arguments = {"--batch", "--pace", "none"};
    arguments.insert(arguments.end(), c.arguments.begin(), c.arguments.end());
    const Outcome outcome = run(arguments);
    EXPECT_EQ(outcome.status, 2);
    expect_one_line(outcome, c.named);
    // hard.hpg and soft.svg lead to this same content, so a write through either of them would
    // show here.
    EXPECT_EQ(get("plot.hpg"), kDrawing) << "the drawing is kept";
    EXPECT_EQ(get("old.txt"), "old\n");
    // The names x and t exist in no case beforehand, so finding one would mean an output was
    // opened before the clash was noticed.
    EXPECT_FALSE(fs::exists(path("x")));
    EXPECT_FALSE(fs::exists(path("t")));
  }
  // Two outputs on /dev/null harm neither (through links of the scratch
  // folder: a program that replaced them must not replace the device).
  fs::create_symlink("/dev/null", path("null1"));
  fs::create_symlink("/dev/null", path("null2"));
  // Both links lead to one device, so this run passes only if the refusal of shared files does not
  // extend to /dev/null.
  const Outcome both = run({"--batch", "--pace", "none", "--trace", "null1", "--svg", "null2", "plot.hpg"});
  EXPECT_EQ(both.status, 0) << both.err;
}

TEST_F(Outputs, SpecialFilesAndLinksAreWrittenInPlace) {
  struct Case {
    const char* name;
    std::string option;
    int status;
    const char* named;  // in the error line, when it fails
  };
  const Case cases[] = {
      {"the SVG to a link to a regular file", "--svg", 0, nullptr},
      {"the trace to a link to a regular file", "--trace", 0, nullptr},
      {"the screen to a link to a regular file", "--screen", 0, nullptr},
      {"the SVG to a link to /dev/full", "--svg", 1, "No space left on device"},
      {"the trace to a link to /dev/full", "--trace", 1, "No space left on device"},
      {"the screen to a link to /dev/full", "--screen", 1, "No space left on device"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Removing a symbolic link removes the link itself and not what it points to, so /dev/full is
    // not touched. On the first pass neither name exists, and fs::remove() then just returns
    // false.
    fs::remove(path("link"));
    fs::remove(path("target"));
    const bool full = c.status != 0;
    if (full) {
      fs::create_symlink("/dev/full", path("link"));
    } else {
      put("target", "old\n");
      fs::create_symlink("target", path("link"));
    }
    const Outcome outcome = run({"--batch", "--pace", "none", c.option, "link", "plot.hpg"});
    EXPECT_EQ(outcome.status, c.status) << outcome.err;
    EXPECT_TRUE(fs::is_symlink(path("link"))) << "the link is kept";
    if (full) {
      expect_one_line(outcome, c.named);
      EXPECT_TRUE(fs::is_character_file("/dev/full"));
    } else {
      EXPECT_NE(get("target"), "old\n") << "the target is written";
      // An emptied file would also differ from the old text, so the size shows that real output
      // arrived.
      EXPECT_GT(get("target").size(), 100u);
    }
  }
}

TEST_F(Outputs, AFifoGetsEachOutputOnceAndStaysAFifo) {
  for (const std::string option : {"--svg", "--trace", "--screen"}) {
    SCOPED_TRACE(option);
    fs::remove(path("pipe"));
    // mkfifo() fails on a name that exists, hence the removal before it on each pass.
    ASSERT_EQ(::mkfifo(path("pipe").c_str(), 0600), 0);
    // The test holds the FIFO open for reading and writing, so that the
    // reader's open does not wait and its read ends when the test lets go,
    // whatever the program did.
    const int holder = ::open(path("pipe").c_str(), O_RDWR);
    ASSERT_GE(holder, 0);
    std::string received;
    const int reading = ::open(path("pipe").c_str(), O_RDONLY);  // at once: a writer is there
    // The reader must run beside the program: a pipe holds a limited amount, and with nobody
    // reading, a longer output would block the program and run() would not return.
    std::thread reader([&] { received = testing::read_to_end(reading); });
    const Outcome outcome = run({"--batch", "--pace", "none", option, "pipe", "plot.hpg"});
    ::close(holder);
    // Joined only after the holder is closed. While that descriptor is open the FIFO still has a
    // writer, so the reader would never see the end. The join also makes it sound to look at
    // received from this thread.
    reader.join();
    EXPECT_EQ(outcome.status, 0) << outcome.err;
    EXPECT_TRUE(fs::is_fifo(path("pipe")));
    if (option == "--svg") {
      // Equal first and last positions mean at most one opening tag. They are equal too when there
      // is none (both npos), which the check for the closing tag covers.
      EXPECT_EQ(received.find("<svg"), received.rfind("<svg")) << "one drawing, written at the end";
      EXPECT_NE(received.find("</svg>"), std::string::npos);
    } else {
      EXPECT_FALSE(received.empty());
    }
  }
}

TEST_F(Outputs, LegalNamesUpToNameMaxWork) {
  // File names on the usual Linux file systems may have 255 bytes. These lengths sit at or just
  // under that, where a temporary name made by lengthening the target's would no longer fit.
  for (std::size_t length : {249u, 252u, 255u}) {
    for (const std::string option : {"--svg", "--trace", "--screen"}) {
      SCOPED_TRACE(option + " of " + std::to_string(length) + " bytes");
      const std::string name(length, 'p');
      put(name, "old\n");  // replaced
      const Outcome outcome = run({"--batch", "--pace", "none", option, name, "plot.hpg"});
      EXPECT_EQ(outcome.status, 0) << outcome.err;
      EXPECT_NE(get(name), "old\n");
      // With the old file gone, the second run takes the path for a new name, while the first
      // replaced an existing file.
      fs::remove(path(name));
      const Outcome created = run({"--batch", "--pace", "none", option, name, "plot.hpg"});
      EXPECT_EQ(created.status, 0) << created.err;
      EXPECT_TRUE(fs::exists(path(name)));
      fs::remove(path(name));
    }
  }
}

TEST_F(Outputs, ASummaryThatDoesNotReachStandardOutputFailsTheRun) {
  struct Case {
    const char* name;
    std::string stdout_path;
    const char* named;
  };
  const Case cases[] = {
      {"a full disk", "/dev/full", "No space left on device"},
      {"a closed standard output", "closed", "standard output"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const Outcome outcome = run({"--batch", "--pace", "none", "--trace", "trace.txt", "plot.hpg"}, c.stdout_path);
    EXPECT_EQ(outcome.status, 1);
    expect_one_line(outcome, c.named);
    // With descriptor 1 closed at the start, the next file opened can be given that number. The
    // trace could then receive what is meant for standard output, which is why this test asks for
    // one.
    EXPECT_EQ(get("trace.txt").find("commands:"), std::string::npos)
        << "the summary did not go into the trace";
  }
}

TEST_F(Outputs, AFailedRunKeepsTheTraceAndScreenThatWereThere) {
  struct Case {
    const char* name;
    std::vector<std::string> arguments;
    std::function<void()> in_child;
    const char* named;
  };
  // Soft and hard limit alike. A write past the limit raises SIGXFSZ, which kills a process by
  // default. Only if the signal is ignored or handled does the write return the error "File too
  // large".
  const rlimit small_files{2000, 2000};  // bytes: a trace this long fails
  const Case cases[] = {
      {"an SVG path that cannot be created", {"--svg", "no/such.svg"}, {}, "no/such.svg"},
      {"a trace and a screen over the file size limit", {},
       [small_files] { ::setrlimit(RLIMIT_FSIZE, &small_files); }, "File too large"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Written anew for each case, so what an earlier case did to them cannot decide this one.
    put("trace.txt", "the old trace\n");
    put("screen.txt", "the old screen\n");
    std::vector<std::string> arguments = {"--batch", "--pace", "none", "--trace", "trace.txt",
                                          "--screen", "screen.txt"};
    arguments.insert(arguments.end(), c.arguments.begin(), c.arguments.end());
    arguments.push_back("plot.hpg");
    const Outcome outcome = run(arguments, "", c.in_child);
    // Tells a reported failure apart from death by SIGXFSZ in the file size case.
    EXPECT_EQ(outcome.signal, 0) << "not killed by " << ::strsignal(outcome.signal);
    EXPECT_EQ(outcome.status, 1);
    ASSERT_FALSE(outcome.err.empty());
    EXPECT_NE(outcome.err.find(c.named), std::string::npos) << outcome.err;
    EXPECT_EQ(get("trace.txt"), "the old trace\n");
    EXPECT_EQ(get("screen.txt"), "the old screen\n");
    // Three entries are the test's own: plot.hpg, trace.txt and screen.txt. The other two come
    // from running the program, so a change to what the run helper leaves in the folder changes
    // this number.
    EXPECT_EQ(std::distance(fs::directory_iterator(scratch_), fs::directory_iterator()), 5)
        << "no temporary copy left";
  }
}

TEST_F(Outputs, AStopSignalWritesTheScreenThatWasKeptUntilThen) {
  // At the real pace the initialization alone takes seconds; the trace,
  // a new name written in place, shows that the run is under way.
  put("screen.txt", "the old screen\n");
  std::string screen_while_running;
  const Outcome outcome = run(
      {"--batch", "--trace", "trace.txt", "--screen", "screen.txt", "plot.hpg"}, "", {}, [&](pid_t pid) {
        // Polls every 10 ms, at most 1000 times, so for about 10 seconds. If no wait shows up in
        // the trace by then, the signal is sent all the same and the checks below decide.
        for (int tries = 0; tries < 1000 && get("trace.txt").find("wait") == std::string::npos; ++tries)
          ::usleep(10'000);
        // Read before the signal goes out, because the stop replaces this file. It is compared
        // only after run() has returned.
        screen_while_running = get("screen.txt");
        ::kill(pid, SIGTERM);
      });
  // The program must end by the signal itself and not by an ordinary exit, although it still
  // writes its files first.
  EXPECT_EQ(outcome.signal, SIGTERM);
  EXPECT_EQ(screen_while_running, "the old screen\n") << "not emptied at the start";
  const auto lines = testing::read_lines(path("screen.txt"));
  // One line for each of the screen's 25 rows; the old file had a single line, so this also shows
  // that it was replaced.
  EXPECT_EQ(lines.size(), 25u) << "the screen as it stood at the stop";
  const auto trace = testing::read_lines(path("trace.txt"));
  ASSERT_FALSE(trace.empty());
  // The last thing recorded is a byte sent to the port, not a wait.
  EXPECT_EQ(trace.back().substr(0, 4), "out ");
}

}  // namespace
}  // namespace xy
