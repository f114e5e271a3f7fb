// What a run leaves of the files that were there before it, the built
// program run in a scratch folder: a run that fails (a full disk, no
// scratch space, kill -9, a crash) leaves the old SVG, trace and screen and
// nothing else; a drawing's pages are checked with the other outputs before
// the first pulse, a page whose file fails stops the run, and page files of
// an earlier run are named, not taken for this one's.

#include <signal.h>
#include <stdlib.h>
#include <sys/resource.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "fakes/files.h"
#include "fakes/program_process.h"
#include "fakes/scratch_folder.h"

namespace xy {
namespace {

namespace fs = std::filesystem;
using Outcome = testing::ProcessOutcome;

// Three pages in the hpgl dialect: each PG is followed by a stroke.
constexpr const char* kPages = "IN;PD400,0;PU;PG;PU800,0;PD800,400;PU;PG;PD0,0;PU;";

class OldOutputs : public testing::ScratchFolderTest {
 public:
  OldOutputs() : ScratchFolderTest("/tmp/xy4140-old-outputs-XXXXXX") {}
  std::string get(const std::string& name) const { return testing::read_file(path(name)); }
  Outcome run(const std::vector<std::string>& arguments, const std::function<void()>& in_child = {},
              const std::function<void(pid_t)>& while_running = {}) {
    return testing::run_program_process(scratch_, XY4140_BINARY, arguments, "", in_child, while_running);
  }
  // The names in the folder, the program's standard output and error
  // (".stdout", ".stderr") left out.
  std::vector<std::string> names() const {
    std::vector<std::string> found;
    for (const auto& entry : fs::directory_iterator(scratch_)) {
      const std::string name = entry.path().filename().string();
      if (name != ".stdout" && name != ".stderr") found.push_back(name);
    }
    std::sort(found.begin(), found.end());
    return found;
  }
  void fresh_folder() {
    fs::remove_all(scratch_);
    fs::create_directory(scratch_);
  }
};

// Kills the program with `signal` after `milliseconds`.
std::function<void(pid_t)> kill_after(int milliseconds, int signal) {
  return [milliseconds, signal](pid_t pid) {
    ::usleep(static_cast<useconds_t>(milliseconds) * 1000);
    ::kill(pid, signal);
  };
}

TEST_F(OldOutputs, AFailedRunLeavesTheOldFilesAndNothingElse) {
  const rlimit small_files{1000, 1000};  // bytes: every output is longer
  struct Case {
    const char* name;
    std::vector<std::string> pace;
    std::function<void()> in_child;
    std::function<void(pid_t)> while_running;
    int status, signal;
    const char* trace_ends;  // how the new trace's last line begins; nullptr: the old trace kept
    bool screen_kept;
  };
  const Case cases[] = {
      {"a full disk (the file size limit)", {"--pace", "none"},
       [small_files] { ::setrlimit(RLIMIT_FSIZE, &small_files); }, {}, 1, 0, nullptr, true},
      // The trace and the screen are whole: they replace the old ones.
      {"no folder for the drawing's scratch files", {"--pace", "none"},
       [this] { ::setenv("TMPDIR", path("no such folder").c_str(), 1); }, {}, 1, 0, "wait", false},
      // Past the first live write of the real pace (3 s), in the start-up's
      // 1900 steps (6.4 s).
      {"kill -9 at the real pace", {}, {}, kill_after(4000, SIGKILL), -1, SIGKILL, nullptr, true},
      // The crash trace is the trace up to the crash and its pen lift.
      {"a crash", {}, {}, kill_after(500, SIGSEGV), -1, SIGSEGV, "out ", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    fresh_folder();
    put("plot.hpg", "PA40,40;PD;PA400,40;PA400,400;PU;");
    put("plot.svg", "the old drawing\n");
    put("trace.txt", "the old trace\n");
    put("screen.txt", "the old screen\n");
    std::vector<std::string> arguments = {"--batch", "--svg", "plot.svg", "--trace", "trace.txt",
                                          "--screen", "screen.txt"};
    arguments.insert(arguments.end(), c.pace.begin(), c.pace.end());
    arguments.push_back("plot.hpg");
    const Outcome outcome = run(arguments, c.in_child, c.while_running);
    EXPECT_EQ(outcome.status, c.status) << outcome.err;
    EXPECT_EQ(outcome.signal, c.signal);
    EXPECT_EQ(get("plot.svg"), "the old drawing\n");
    if (c.trace_ends) {
      const auto lines = testing::read_lines(path("trace.txt"));
      ASSERT_FALSE(lines.empty());
      EXPECT_EQ(lines.back().substr(0, 4), c.trace_ends);
    } else {
      EXPECT_EQ(get("trace.txt"), "the old trace\n");
    }
    if (c.screen_kept) {
      EXPECT_EQ(get("screen.txt"), "the old screen\n");
    } else {
      EXPECT_EQ(testing::read_lines(path("screen.txt")).size(), 25u);
    }
    EXPECT_EQ(names(), (std::vector<std::string>{"plot.hpg", "plot.svg", "screen.txt", "trace.txt"}))
        << "no copy left behind";
  }
}

// A name that held nothing before is written live at the real pace, each
// time whole; a kill leaves the last whole drawing and nothing else.
TEST_F(OldOutputs, ANewSvgIsWrittenLiveAndWhole) {
  put("plot.hpg", "PA40,40;PD;PA400,40;PU;");
  std::string while_running;
  const Outcome outcome = run({"--batch", "--svg", "plot.svg", "plot.hpg"}, {}, [&](pid_t pid) {
    for (int tries = 0; tries < 800 && !fs::exists(path("plot.svg")); ++tries) ::usleep(10'000);
    while_running = get("plot.svg");
    ::kill(pid, SIGKILL);
  });
  EXPECT_EQ(outcome.signal, SIGKILL);
  ASSERT_FALSE(while_running.empty()) << "no live write within 8 s";
  EXPECT_EQ(while_running.substr(0, 5), "<?xml");
  EXPECT_NE(while_running.find("</svg>"), std::string::npos);
  EXPECT_EQ(names(), (std::vector<std::string>{"plot.hpg", "plot.svg"}));
}

TEST_F(OldOutputs, PageNamesAreCheckedWithTheOtherOutputsBeforeTheRun) {
  const std::string long_name = std::string(251, 'n') + ".svg";  // 255 bytes: no room for "-2"
  struct Case {
    const char* name;
    std::vector<std::string> arguments;
    int status;
    const char* named;
  };
  const Case cases[] = {
      {"the drawing is named as page 2", {"--svg", "o.svg", "o-2.svg"}, 2, "page 2 of --svg o.svg"},
      {"the trace is named as page 2", {"--svg", "o.svg", "--trace", "o-2.svg", "pages.hpgl"}, 2,
       "--trace o-2.svg"},
      {"the screen is named as the last page", {"--svg", "o.svg", "--screen", "o-1000.svg", "pages.hpgl"}, 2,
       "page 1000"},
      {"a 255-byte name", {"--svg", long_name, "pages.hpgl"}, 1, "too long"},
      {"a folder where page 7 goes", {"--svg", "folder.svg", "pages.hpgl"}, 1, "page 7"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    fresh_folder();
    put("pages.hpgl", kPages);
    put("o-2.svg", kPages);
    fs::create_directory(path("folder-7.svg"));
    std::vector<std::string> arguments = {"--batch", "--pace", "none", "--dialect", "hpgl"};
    arguments.insert(arguments.end(), c.arguments.begin(), c.arguments.end());
    const Outcome outcome = run(arguments);
    EXPECT_EQ(outcome.status, c.status);
    EXPECT_NE(outcome.err.find(c.named), std::string::npos) << outcome.err;
    EXPECT_EQ(outcome.out, "") << "no summary: nothing was drawn";
    EXPECT_EQ(get("o-2.svg"), kPages) << "the drawing is kept";
    EXPECT_EQ(names(), (std::vector<std::string>{"folder-7.svg", "o-2.svg", "pages.hpgl"}));
  }
  // The xy4140 dialect's drawings have one page: a long name is theirs.
  const Outcome one_page = run({"--batch", "--pace", "none", "--svg", long_name, "pages.hpgl"});
  EXPECT_EQ(one_page.status, 0) << one_page.err;
}

TEST_F(OldOutputs, APageWhoseFileFailsStopsTheDrawing) {
  put("pages.hpgl", kPages);
  fs::create_symlink("/dev/full", path("o-2.svg"));
  const Outcome outcome = run({"--batch", "--pace", "none", "--dialect", "hpgl", "--svg", "o.svg", "pages.hpgl"});
  EXPECT_EQ(outcome.status, 1);
  EXPECT_NE(outcome.err.find("stopped before its page 3"), std::string::npos) << outcome.err;
  EXPECT_NE(outcome.err.find("No space left on device"), std::string::npos) << outcome.err;
  EXPECT_NE(outcome.out.find("pulses:"), std::string::npos) << "the summary says how far it came";
  EXPECT_TRUE(fs::exists(path("o.svg"))) << "page 1 was written";
  EXPECT_FALSE(fs::exists(path("o-3.svg"))) << "page 3 was not begun";
}

TEST_F(OldOutputs, ADrawingOfMoreThanAThousandPagesStopsWithAClearError) {
  std::string drawing;
  for (int page = 0; page < 1001; ++page) drawing += "PD;PU;PG;";
  put("many.hpgl", drawing);
  const Outcome outcome = run({"--batch", "--pace", "none", "--dialect", "hpgl", "many.hpgl"});
  EXPECT_EQ(outcome.status, 1);
  EXPECT_NE(outcome.err.find("more than 1000 pages: it stopped before page 1001"), std::string::npos)
      << outcome.err;
}

TEST_F(OldOutputs, PageFilesOfAnEarlierRunAreNamedNotTaken) {
  put("pages.hpgl", kPages);
  for (const char* old : {"o-4.svg", "o-9.svg"}) put(old, "an earlier page\n");
  const Outcome outcome = run({"--batch", "--pace", "none", "--dialect", "hpgl", "--svg", "o.svg", "pages.hpgl"});
  EXPECT_EQ(outcome.status, 0) << outcome.err;
  EXPECT_NE(outcome.out.find("\ndialect: hpgl (pages: 3)\nold pages: 2 (o-4.svg o-9.svg, left from an earlier run)\n"),
            std::string::npos)
      << outcome.out;
  EXPECT_EQ(get("o-4.svg"), "an earlier page\n");
  EXPECT_EQ(get("o-9.svg"), "an earlier page\n");
  EXPECT_EQ(get("o-3.svg").substr(0, 5), "<?xml");
  // A session has no summary: standard error says it at the end. (Each
  // new page asks for paper: x and x answer.)
  const Outcome session =
      run({"--keys", "SxxK", "--pace", "none", "--dialect", "hpgl", "--svg", "o.svg", "pages.hpgl"});
  EXPECT_EQ(session.status, 0) << session.err;
  EXPECT_EQ(session.err,
            "xy4140: warning: old page files beside the drawing's: 2 (o-4.svg o-9.svg, left from an earlier run)\n");
}

}  // namespace
}  // namespace xy
