// The layers are kept by the build: a scratch copy of the source tree is
// configured and one layer's library built as it stands, then with one
// #include added to one of its files. An #include against the direction of
// the layers (the driver reaching up into the console) must fail to
// compile for want of the header; one the layer may use must not.

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "fakes/files.h"

namespace xy {
namespace {

namespace fs = std::filesystem;

// Runs `command` with its output into `log`; true when it succeeded.
bool run_logged(const std::string& command, const fs::path& log) {
  return std::system((command + " >" + log.string() + " 2>&1").c_str()) == 0;
}

class LayerBuild : public ::testing::Test {
 protected:
  void SetUp() override {
    scratch_ = fs::path(::testing::TempDir()) / ("xy4140_layers_" + std::to_string(::getpid()));
    fs::remove_all(scratch_);
    fs::create_directories(scratch_);
    const fs::path source = XY4140_SOURCE_DIR;
    // The whole tree but its history and its builds: the configure step
    // reads the install and packaging files too.
    for (const auto& entry : fs::directory_iterator(source)) {
      const std::string name = entry.path().filename().string();
      if (name == ".git" || name.rfind("build", 0) == 0) continue;
      fs::copy(entry.path(), scratch_ / name, fs::copy_options::recursive);
    }
    const std::string configure = std::string("\"") + XY4140_CMAKE + "\" -S " + scratch_.string() +
                                  " -B " + (scratch_ / "build").string() + " -G \"" +
                                  XY4140_GENERATOR + "\" -DCMAKE_CXX_COMPILER=" + XY4140_COMPILER +
                                  " -DXY4140_TESTS=OFF -DXY4140_BENCH=OFF";
    ASSERT_TRUE(run_logged(configure, scratch_ / "configure.log"))
        << testing::read_file((scratch_ / "configure.log").string());
  }
  void TearDown() override { fs::remove_all(scratch_); }

  // Builds the library `target`; true when it built. The output is in `log`.
  bool build(const std::string& target, const fs::path& log) {
    return run_logged(std::string("\"") + XY4140_CMAKE + "\" --build " +
                          (scratch_ / "build").string() + " -j2 --target " + target,
                      log);
  }

  fs::path scratch_;
};

TEST_F(LayerBuild, AnIncludeAgainstTheLayersFailsTheBuild) {
  struct Case {
    const char* name;
    const char* file;     // in the scratch copy
    const char* header;   // the #include added at its top
    const char* target;   // the layer's library
    bool builds;
  };
  const Case cases[] = {
      {"the driver reaching up into the console", "driver/driver.cpp", "console/program.h",
       "xy_driver", false},
      {"the interpreter reaching across into the plotters", "hpgl/run.cpp",
       "platform/plotter/plotter_port.h", "xy_hpgl", false},
      {"the console reaching across into the terminal", "console/program.cpp",
       "platform/terminal/terminal_session.h", "xy_console", false},
      {"the interpreter using the driver below it", "hpgl/run.cpp", "driver/driver.h", "xy_hpgl",
       true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const fs::path log = scratch_ / "build.log";
    ASSERT_TRUE(build(c.target, log)) << "the layer as it stands must build:\n"
                                      << testing::read_file(log.string());
    const fs::path file = scratch_ / c.file;
    const std::string original = testing::read_file(file.string());
    std::ofstream(file, std::ios::binary | std::ios::trunc)
        << "#include \"" << c.header << "\"\n" << original;
    const bool built = build(c.target, log);
    const std::string output = testing::read_file(log.string());
    std::ofstream(file, std::ios::binary | std::ios::trunc) << original;
    EXPECT_EQ(built, c.builds) << output;
    if (!c.builds) {
      EXPECT_NE(output.find(c.header), std::string::npos)
          << "the build must fail on the header itself:\n" << output;
    }
  }
}

}  // namespace
}  // namespace xy
