// The first set-up command's script, ./run, over fake system programs: it
// installs what is missing through apt-get, as root directly and as a user
// through sudo, configures a new build/ without the tests, builds the
// program and starts it with the arguments given.

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "fakes/shell.h"

namespace xy {
namespace {

namespace fs = std::filesystem;

std::string read_file(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

void write_program(const fs::path& path, const std::string& body) {
  std::ofstream(path) << "#!/bin/sh\n" << body << "\n";
  fs::permissions(path, fs::perms::owner_all);
}

using Outcome = testing::ShellResult;

// A copy of ./run in a folder of its own, with a PATH of fakes that log
// their calls to log.txt: dpkg (the packages in `missing` are not
// installed), id (user `uid`), apt-get, cmake (it "builds" build/xy4140,
// which prints its arguments) and, when `with_sudo`, sudo.
Outcome run_script(const std::string& missing, int uid, bool with_sudo, const char* arguments) {
  std::string pattern = (fs::temp_directory_path() / "xy4140-run-XXXXXX").string();
  if (!::mkdtemp(pattern.data())) return {};
  const fs::path folder = pattern;
  const fs::path bin = folder / "bin";
  fs::create_directories(bin);
  fs::copy_file(fs::path(XY4140_SOURCE_DIR) / "run", folder / "run");
  const std::string log = (folder / "log.txt").string();
  write_program(bin / "dpkg", "case \" " + missing + " \" in *\" $2 \"*) exit 1;; esac; exit 0");
  write_program(bin / "id", "echo " + std::to_string(uid));
  write_program(bin / "apt-get", "echo \"apt-get $*\" >> " + log);
  write_program(bin / "cmake",
                "echo \"cmake $*\" >> " + log +
                    "\ncase \"$1\" in --build) mkdir -p build; printf '#!/bin/sh\\necho started \"$*\"\\n' "
                    "> build/xy4140; chmod +x build/xy4140;; esac");
  if (with_sudo) write_program(bin / "sudo", "echo \"sudo $*\" >> " + log + "; \"$@\"");
  // The shell and the few tools the script needs, without the machine's sudo.
  for (const char* tool : {"bash", "sh", "dirname", "mkdir", "chmod", "printf", "cat", "env"}) {
    for (const char* where : {"/usr/bin/", "/bin/"}) {
      const fs::path real = std::string(where) + tool;
      if (fs::exists(real) && !fs::exists(bin / tool)) fs::create_symlink(real, bin / tool);
    }
  }
  Outcome outcome = testing::shell("cd " + folder.string() + " && env -i PATH=" + bin.string() +
                                   " bash ./run " + arguments);
  outcome.out += "--- log\n" + read_file(log);
  fs::remove_all(folder);
  return outcome;
}

TEST(SetUpScript, InstallsWhatIsMissingBuildsAndStarts) {
  const struct {
    const char* name;
    std::string missing;
    int uid;
    bool with_sudo;
    int status;
    std::string output;
  } cases[] = {
      {"root without sudo installs directly", "cmake g++", 0, false, 0,
       "run: installing cmake g++\n"
       "started examples/house.hpg\n"
       "--- log\n"
       "apt-get update -q\n"
       "apt-get install -y -q cmake g++\n"
       "cmake -S . -B build -G Ninja -DXY4140_TESTS=OFF -DXY4140_BENCH=OFF\n"
       "cmake --build build --target xy4140\n"},
      {"a user installs through sudo", "ninja-build", 1000, true, 0,
       "run: installing ninja-build\n"
       "started examples/house.hpg\n"
       "--- log\n"
       "sudo apt-get update -q\n"
       "apt-get update -q\n"
       "sudo apt-get install -y -q ninja-build\n"
       "apt-get install -y -q ninja-build\n"
       "cmake -S . -B build -G Ninja -DXY4140_TESTS=OFF -DXY4140_BENCH=OFF\n"
       "cmake --build build --target xy4140\n"},
      {"nothing missing installs nothing, as root or not", "", 1000, false, 0,
       "started examples/house.hpg\n"
       "--- log\n"
       "cmake -S . -B build -G Ninja -DXY4140_TESTS=OFF -DXY4140_BENCH=OFF\n"
       "cmake --build build --target xy4140\n"},
      {"a user without sudo is told what to do", "cmake", 1000, false, 1,
       "run: cmake must be installed; run this as root, or install sudo\n"
       "--- log\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const Outcome outcome = run_script(c.missing, c.uid, c.with_sudo, "examples/house.hpg");
    EXPECT_EQ(outcome.status, c.status);
    EXPECT_EQ(outcome.out, c.output);
  }
}

}  // namespace
}  // namespace xy
