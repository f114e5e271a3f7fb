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
#include <iterator>
#include <map>
#include <set>
#include <sstream>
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
       "plotter/plotter_port.h", "xy_hpgl", false},
      {"the console reaching across into the terminal", "console/program.cpp",
       "terminal/terminal_session.h", "xy_console", false},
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

// The layers as the top CMakeLists.txt declares them: for each library its
// folder and the libraries it links.
struct Layer {
  std::string folder;
  std::set<std::string> links;
};

std::map<std::string, Layer> declared_layers() {
  std::map<std::string, Layer> layers;
  std::ifstream in(std::string(XY4140_SOURCE_DIR) + "/CMakeLists.txt");
  std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // Each `xy_layer(xy_NAME folder xy_LINK ...)` at the start of a line.
  const std::string call = "\nxy_layer(";
  for (std::size_t at = text.find(call); at != std::string::npos; at = text.find(call, at)) {
    at += call.size();
    const std::size_t end = text.find(')', at);
    if (end == std::string::npos) break;
    std::istringstream arguments(text.substr(at, end - at));
    std::string name;
    if (!(arguments >> name) || name.rfind("xy_", 0) != 0) continue;
    Layer layer;
    for (std::string word; arguments >> word;) {
      if (word.rfind("xy_", 0) == 0)
        layer.links.insert(word.substr(3));
      else
        layer.folder = word;
    }
    layers[name.substr(3)] = layer;
  }
  return layers;
}

// The path of a line's quoted include (`#include "driver/port.h"`), or
// empty: `#` first on the line but for blanks, then `include`, then the
// path in double quotes.
std::string quoted_include(const std::string& line) {
  const auto blank = [](char c) { return c == ' ' || c == '\t'; };
  std::size_t at = 0;
  while (at < line.size() && blank(line[at])) ++at;
  if (at >= line.size() || line[at] != '#') return {};
  ++at;
  while (at < line.size() && blank(line[at])) ++at;
  if (line.compare(at, 7, "include") != 0) return {};
  at += 7;
  while (at < line.size() && blank(line[at])) ++at;
  if (at >= line.size() || line[at] != '"') return {};
  const std::size_t end = line.find('"', at + 1);
  if (end == std::string::npos || end == at + 1) return {};
  return line.substr(at + 1, end - at - 1);
}

// Which layer's folder an included path names: its first part.
std::string first_folder(const std::string& path) {
  const auto slash = path.find('/');
  return slash == std::string::npos ? std::string() : path.substr(0, slash);
}

// A quoted include is found relative to the including file first, before
// any include root, so "../console/program.h" or a bare "program.h" would
// reach past the layers. Every quoted include of the program's sources must
// name a layer's folder: its own, or one its library links.
TEST(LayerIncludes, EveryQuotedIncludeNamesALayerTheFileMaySee) {
  const auto layers = declared_layers();
  ASSERT_GE(layers.size(), 10u) << "the xy_layer() lines of CMakeLists.txt were not found";
  std::map<std::string, std::string> layer_of_folder;
  for (const auto& [name, layer] : layers) layer_of_folder[layer.folder] = name;

  int files = 0;
  for (const auto& [name, layer] : layers) {
    for (const auto& entry : fs::recursive_directory_iterator(fs::path(XY4140_SOURCE_DIR) / layer.folder)) {
      const std::string extension = entry.path().extension().string();
      if (extension != ".cpp" && extension != ".h") continue;
      ++files;
      std::ifstream in(entry.path());
      int line_number = 0;
      for (std::string line; std::getline(in, line);) {
        ++line_number;
        const std::string path = quoted_include(line);
        if (path.empty()) continue;
        SCOPED_TRACE(entry.path().string() + ":" + std::to_string(line_number) + ": " + path);
        EXPECT_EQ(path.find(".."), std::string::npos) << "an include relative to the file";
        const auto found = layer_of_folder.find(first_folder(path));
        ASSERT_TRUE(found != layer_of_folder.end()) << "an include that names no layer's folder";
        EXPECT_TRUE(found->second == name || layer.links.count(found->second) > 0)
            << "layer " << name << " includes from " << found->second << " without linking it";
      }
    }
  }
  EXPECT_GT(files, 100);
}

}  // namespace
}  // namespace xy
