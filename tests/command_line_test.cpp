// The command line as the operator meets it: the built program is run with
// each malformed option, each combination that cannot work and each file or
// device that cannot be used. Every one must give one clear line on
// standard error naming what is wrong and a non-zero exit, before the
// terminal is touched (nothing on standard output) or a pulse is sent (a
// trace asked for holds no "out" line).

#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "fakes/scratch_folder.h"

extern char** environ;

namespace xy {
namespace {

namespace fs = std::filesystem;

struct Outcome {
  int status = -1;  // the exit status; -1 when the program did not exit
  std::string out, err;
};

std::string read_all(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream content;
  content << in.rdbuf();
  return content.str();
}

// A scratch folder holding a small drawing, plot.hpg, and a folder, dir.
class CommandLine : public testing::ScratchFolderTest {
 protected:
  CommandLine() : ScratchFolderTest("/tmp/xy4140-command-line-XXXXXX") {}
  void SetUp() override {
    ScratchFolderTest::SetUp();
    std::ofstream(scratch_ / "plot.hpg") << "PA40,40;PD;PA80,40;PU;";
    fs::create_directory(scratch_ / "dir");
  }

  // Runs the program in the scratch folder, standard input from /dev/null.
  Outcome run(const std::vector<std::string>& arguments) {
    std::vector<char*> argv;
    std::string program = XY4140_BINARY;
    argv.push_back(program.data());
    std::vector<std::string> copies = arguments;
    for (auto& argument : copies) argv.push_back(argument.data());
    argv.push_back(nullptr);

    const std::string out_path = (scratch_ / ".stdout").string();
    const std::string err_path = (scratch_ / ".stderr").string();
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, out_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    posix_spawn_file_actions_addopen(&actions, 2, err_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    const fs::path here = fs::current_path();
    fs::current_path(scratch_);
    pid_t pid = 0;
    const int spawned = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    fs::current_path(here);
    posix_spawn_file_actions_destroy(&actions);
    Outcome outcome;
    if (spawned != 0) return outcome;
    // A program that hangs is killed after a generous while and counts as
    // not having exited.
    int status = 0;
    bool exited = false;
    for (int tenths = 0; tenths < 600 && !exited; ++tenths) {
      exited = ::waitpid(pid, &status, WNOHANG) == pid;
      if (!exited) ::usleep(100'000);
    }
    if (!exited) {
      ::kill(pid, SIGKILL);
      ::waitpid(pid, &status, 0);
    } else if (WIFEXITED(status)) {
      outcome.status = WEXITSTATUS(status);
    }
    outcome.out = read_all(out_path);
    outcome.err = read_all(err_path);
    return outcome;
  }
};

struct ErrorCase {
  const char* name;
  std::vector<std::string> arguments;
  const char* named;  // what the error line must name
  int status = 0;     // the exit status where it matters; 0: any but 0
};

TEST_F(CommandLine, EveryErrorIsOneLineANonZeroExitAndNoPulse) {
  const ErrorCase cases[] = {
      {"an unknown option", {"--bogus", "plot.hpg"}, "--bogus"},
      {"an unknown short option", {"-x", "plot.hpg"}, "-x"},
      {"an option without its value", {"--batch", "plot.hpg", "--plotter"}, "--plotter"},
      {"a flag given a value", {"--batch=yes", "plot.hpg"}, "--batch"},
      {"--help given a value", {"--help=1"}, "--help"},
      {"a plotter that is no port", {"--plotter", "lpt1", "--batch", "plot.hpg"}, "lpt1"},
      {"an empty plotter", {"--plotter=", "--batch", "plot.hpg"}, "--plotter"},
      {"a pace that is neither", {"--pace", "fast", "--batch", "plot.hpg"}, "fast"},
      {"a pace without its value", {"--batch", "plot.hpg", "--pace"}, "--pace"},
      {"a jog rate of 0", {"--jog-rate", "0", "--batch", "plot.hpg"}, "--jog-rate"},
      {"a jog rate that is no number", {"--jog-rate", "fast", "--batch", "plot.hpg"}, "fast"},
      {"a negative jog rate", {"--jog-rate=-5", "--batch", "plot.hpg"}, "--jog-rate"},
      {"a jog rate with a fraction", {"--jog-rate", "2.5", "--batch", "plot.hpg"}, "--jog-rate"},
      {"a jog rate beyond int", {"--jog-rate", "99999999999999999999", "--batch", "plot.hpg"},
       "--jog-rate"},
      {"an empty jog rate", {"--jog-rate=", "--batch", "plot.hpg"}, "--jog-rate"},
      {"a travel without its height", {"--travel", "420", "--batch", "plot.hpg"}, "--travel"},
      {"a travel of zero", {"--travel", "0,297", "--batch", "plot.hpg"}, "--travel"},
      {"a negative travel", {"--travel", "420,-1", "--batch", "plot.hpg"}, "--travel"},
      {"a travel of nan", {"--travel", "nan,297", "--batch", "plot.hpg"}, "--travel"},
      {"a travel of inf", {"--travel", "420,inf", "--batch", "plot.hpg"}, "--travel"},
      {"a travel beyond double", {"--travel", "1e400,297", "--batch", "plot.hpg"}, "--travel"},
      {"a travel beyond 10 m", {"--travel", "1e300,297", "--batch", "plot.hpg"}, "--travel"},
      {"a travel below one step", {"--travel", "420,0.05", "--batch", "plot.hpg"}, "--travel"},
      {"a travel of three numbers", {"--travel", "420,297,5", "--batch", "plot.hpg"}, "--travel"},
      {"a travel of a comma", {"--travel", ",", "--batch", "plot.hpg"}, "--travel"},
      {"a dialect that is neither", {"--dialect", "hpgl2", "--batch", "plot.hpg"}, "hpgl2"},
      {"a dialect without its value", {"--batch", "plot.hpg", "--dialect"}, "--dialect"},
      {"an empty dialect", {"--dialect=", "--batch", "plot.hpg"}, "--dialect"},
      {"--batch without FILE", {"--batch"}, "FILE"},
      {"--batch with --keys", {"--batch", "--keys", "S", "plot.hpg"}, "--keys"},
      {"a start at a byte in the hpgl dialect",
       {"--dialect", "hpgl", "--start-at", "byte:3", "--batch", "plot.hpg"}, "--start-at", 2},
      {"a start at command 0 in the xy4140 dialect", {"--start-at", "0", "--batch", "plot.hpg"}, "--start-at",
       2},
      {"--optimize in the xy4140 dialect", {"--optimize", "--batch", "plot.hpg"}, "--dialect hpgl", 2},
      {"a placement in the xy4140 dialect", {"--dialect", "xy4140", "--rotate", "90", "--batch", "plot.hpg"},
       "--dialect hpgl", 2},
      {"--fit with --scale", {"--dialect", "hpgl", "--fit", "--scale", "2", "--batch", "plot.hpg"}, "--scale", 2},
      {"--fit with --offset", {"--dialect", "hpgl", "--offset", "1,2", "--fit", "--batch", "plot.hpg"},
       "--offset", 2},
      {"--fit with --origin pen", {"--dialect", "hpgl", "--fit", "--origin", "pen", "--batch", "plot.hpg"},
       "--origin pen", 2},
      {"--margin without --fit", {"--dialect", "hpgl", "--margin", "5", "--batch", "plot.hpg"}, "--fit", 2},
      {"a margin that leaves no room", {"--dialect", "hpgl", "--fit", "--margin", "148.5", "--batch", "plot.hpg"},
       "--margin", 2},
      {"a negative margin", {"--dialect", "hpgl", "--fit", "--margin", "-1", "--batch", "plot.hpg"}, "--margin", 2},
      {"a scale of zero", {"--dialect", "hpgl", "--scale", "0", "--batch", "plot.hpg"}, "--scale", 2},
      {"a scale of nan", {"--dialect", "hpgl", "--scale", "nan", "--batch", "plot.hpg"}, "--scale", 2},
      {"a rotation of 45", {"--dialect", "hpgl", "--rotate", "45", "--batch", "plot.hpg"}, "--rotate", 2},
      {"an offset without Y", {"--dialect", "hpgl", "--offset", "10", "--batch", "plot.hpg"}, "--offset", 2},
      {"an offset of inf", {"--dialect", "hpgl", "--offset", "inf,0", "--batch", "plot.hpg"}, "--offset", 2},
      {"an origin that is neither", {"--dialect", "hpgl", "--origin", "paper", "--batch", "plot.hpg"}, "paper",
       2},
      {"--optimize with a value", {"--dialect", "hpgl", "--optimize=yes", "--batch", "plot.hpg"}, "--optimize",
       2},
      {"--scale without its value", {"--dialect", "hpgl", "--batch", "plot.hpg", "--scale"}, "--scale", 2},
      {"--screen alone", {"--screen", "screen.txt", "plot.hpg"}, "--screen", 2},
      {"--svg-fit without --svg", {"--svg-fit", "--batch", "plot.hpg"}, "--svg-fit", 2},
      {"an unknown key name", {"--keys", "S<Foo>K"}, "<Foo>"},
      {"a key name without its >", {"--keys", "S<Up"}, "'<'"},
      {"a hold of zero passes", {"--keys", "<Up*0>"}, "<Key*N>"},
      {"<@N> at the end", {"--keys", "S<@3>"}, "<@N>"},
      {"a key that is no printable character", {"--keys", "S\tK"}, "printable"},
      {"a key script file that does not exist", {"--keys", "@missing.keys"}, "missing.keys"},
      {"a key script file that is a folder", {"--keys", "@dir"}, "dir"},
      {"--batch with a FILE that does not exist", {"--batch", "missing.hpg"}, "missing.hpg"},
      {"--batch with a FILE that is a folder", {"--batch", "dir"}, "dir"},
      {"--batch with an empty FILE name, completed to .hpg", {"--batch", ""}, ".hpg"},
      {"a trace that cannot be created", {"--trace", "no/such/trace.txt", "--batch", "plot.hpg"},
       "no/such/trace.txt"},
      {"a trace that is a folder", {"--trace", "dir", "--batch", "plot.hpg"}, "dir"},
      {"an SVG that cannot be created", {"--svg", "no/such/plot.svg", "--batch", "plot.hpg"},
       "no/such/plot.svg"},
      {"a screen file that cannot be created",
       {"--screen", "no/such/screen.txt", "--batch", "plot.hpg"}, "no/such/screen.txt"},
      {"a plotter that cannot be opened", {"--plotter", "/dev/parport97", "--batch", "plot.hpg"},
       "/dev/parport97"},
      {"pace none on a real port",
       {"--plotter", "/dev/parport0", "--pace", "none", "--batch", "plot.hpg"}, "--pace none"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Every case also asks for a trace, unless it is about the trace, so
    // that a pulse sent before the error would show.
    std::vector<std::string> arguments = c.arguments;
    const bool about_trace = std::string(c.name).find("trace") != std::string::npos;
    if (!about_trace) arguments.insert(arguments.begin(), {"--trace", "trace.txt"});
    fs::remove(scratch_ / "trace.txt");

    const Outcome outcome = run(arguments);
    EXPECT_GT(outcome.status, 0);
    if (c.status != 0) {
      EXPECT_EQ(outcome.status, c.status);
    }
    EXPECT_EQ(outcome.out, "");  // the terminal is not touched
    ASSERT_FALSE(outcome.err.empty());
    EXPECT_EQ(outcome.err.find('\n'), outcome.err.size() - 1) << outcome.err;  // one line
    EXPECT_NE(outcome.err.find(c.named), std::string::npos) << outcome.err;
    EXPECT_EQ(outcome.err.find('\x1b'), std::string::npos);
    if (!about_trace) {
      EXPECT_EQ(read_all(scratch_ / "trace.txt").find("out "), std::string::npos);
    }
  }
}

// The same program does run when nothing is wrong, so the errors above are
// the arguments' and not the harness's.
TEST_F(CommandLine, ABatchRunOfAGoodDrawingSucceeds) {
  const Outcome outcome = run({"--pace", "none", "--trace", "trace.txt", "--batch", "plot.hpg"});
  EXPECT_EQ(outcome.status, 0);
  EXPECT_EQ(outcome.err, "");
  EXPECT_NE(outcome.out.find("commands: 4\n"), std::string::npos) << outcome.out;
  EXPECT_NE(read_all(scratch_ / "trace.txt").find("out "), std::string::npos);
}

// FILE is completed as the file selection completes it: ".hpg" is added to
// a name whose last part holds no dot, in --batch as at start-up.
TEST_F(CommandLine, ABatchFileWithoutADotIsOpenedWithHpgAdded) {
  const std::string scratch_name = scratch_.filename().string();
  for (const std::string& name : std::vector<std::string>{"plot", "./plot", "dir/../plot", "../" + scratch_name + "/plot",
                                 (scratch_ / "plot").string()}) {
    SCOPED_TRACE(name);
    const Outcome outcome = run({"--pace", "none", "--batch", name});
    EXPECT_EQ(outcome.status, 0) << outcome.err;
    EXPECT_NE(outcome.out.find("commands: 4\n"), std::string::npos) << outcome.out;
  }

  // A file named without the extension does not count: "plain.hpg" is what
  // would be opened, and it does not exist.
  std::ofstream(scratch_ / "plain") << "PA40,40;";
  const Outcome missing = run({"--pace", "none", "--batch", "plain"});
  EXPECT_GT(missing.status, 0);
  EXPECT_NE(missing.err.find("plain.hpg"), std::string::npos) << missing.err;
  EXPECT_EQ(missing.out, "");
}

TEST_F(CommandLine, ABatchFolderIsNamedAsAFolder) {
  for (const char* name : {"dir", "dir/", "./dir"}) {
    SCOPED_TRACE(name);
    const Outcome outcome = run({"--pace", "none", "--batch", name});
    EXPECT_EQ(outcome.status, 1);
    EXPECT_EQ(outcome.err, std::string("xy4140: ") + name + " is a folder, not a drawing\n");
    EXPECT_EQ(outcome.out, "");
  }
}

// A file that holds no command draws nothing: the summary says 0 and
// standard error says why; the run itself succeeds.
TEST_F(CommandLine, ABatchFileWithNoCommandWarns) {
  const struct {
    const char* name;
    std::string content;
  } cases[] = {
      {"an empty file", ""},
      {"a binary file", std::string("\x7f" "ELF\x02\x01\x01\0\0\xff\x3e", 12)},
      {"a text with no ';'", "# README\nThis is no drawing.\n"},
      {"a command cut off by the end", "PA40,40"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::ofstream(scratch_ / "none.hpg", std::ios::binary) << c.content;
    const Outcome outcome = run({"--pace", "none", "--batch", "none.hpg"});
    EXPECT_EQ(outcome.status, 0) << outcome.err;
    EXPECT_NE(outcome.out.find("commands: 0\n"), std::string::npos) << outcome.out;
    EXPECT_EQ(outcome.err, "xy4140: warning: none.hpg holds no command; nothing was drawn\n");
  }
}

TEST_F(CommandLine, DashHIsHelp) {
  const Outcome dash_h = run({"-h"});
  const Outcome help = run({"--help"});
  EXPECT_EQ(dash_h.status, 0) << dash_h.err;
  EXPECT_EQ(dash_h.err, "");
  EXPECT_EQ(dash_h.out.rfind("usage: xy4140", 0), 0u) << dash_h.out;
  EXPECT_EQ(dash_h.out, help.out);
  EXPECT_NE(dash_h.out.find("-h, --help"), std::string::npos);
}

}  // namespace
}  // namespace xy
