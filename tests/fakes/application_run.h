#pragma once
// The whole program run in the test's own process, as main would run it:
// run_application over the arguments, its standard output and standard
// error caught in scratch files and read back; and a folder of the test's
// own for the files such a run reads and writes, removed afterwards.

#include <stdlib.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "app/application.h"

namespace xy::testing {

// A folder of its own for each test, removed afterwards with the files
// made through file().
class TemporaryFolder {
 public:
  TemporaryFolder() {
    char name[] = "/tmp/xy4140_run_XXXXXX";
    path_ = ::mkdtemp(name) ? name : "/tmp";
  }
  ~TemporaryFolder() {
    for (const auto& file : files_) ::unlink(file.c_str());
    ::rmdir(path_.c_str());
  }
  TemporaryFolder(const TemporaryFolder&) = delete;
  TemporaryFolder& operator=(const TemporaryFolder&) = delete;

  // The path of `name` in the folder, holding `content` when it is not empty.
  std::string file(const std::string& name, const std::string& content = {}) {
    const std::string path = path_ + "/" + name;
    if (!content.empty()) std::ofstream(path, std::ios::binary) << content;
    files_.push_back(path);
    return path;
  }

 private:
  std::string path_;
  std::vector<std::string> files_;
};

// Everything written to `stream` from its start.
inline std::string read_stream(std::FILE* stream) {
  std::rewind(stream);
  std::string text;
  char buffer[4096];
  std::size_t got;
  while ((got = std::fread(buffer, 1, sizeof buffer, stream)) > 0) text.append(buffer, got);
  return text;
}

struct RunResult {
  int status;
  std::string out, err;
};

// run_application with `arguments` after the program's name.
inline RunResult run_program(std::vector<std::string> arguments) {
  arguments.insert(arguments.begin(), "xy4140");
  std::vector<const char*> argv;
  for (const auto& argument : arguments) argv.push_back(argument.c_str());
  std::FILE* out = std::tmpfile();
  std::FILE* err = std::tmpfile();
  const int status = app::run_application(static_cast<int>(argv.size()), argv.data(), out, err);
  RunResult result{status, read_stream(out), read_stream(err)};
  std::fclose(out);
  std::fclose(err);
  return result;
}

}  // namespace xy::testing
