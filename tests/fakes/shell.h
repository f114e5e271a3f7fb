#pragma once
// A command run by the shell, its output read back whole.

#include <sys/wait.h>

#include <cstdio>
#include <string>

namespace xy::testing {

struct ShellResult {
  int status = -1;  // the exit status; -1: the command did not exit
  std::string out;  // standard output, and standard error with `with_errors`
};

// Runs `command` in a subshell; its standard error goes to `out` as well
// when `with_errors`, else to /dev/null.
inline ShellResult shell(const std::string& command, bool with_errors = true) {
  ShellResult result;
  const std::string full = "( " + command + " )" + (with_errors ? " 2>&1" : " 2>/dev/null");
  if (FILE* pipe = ::popen(full.c_str(), "r")) {
    char buffer[4096];
    std::size_t n;
    while ((n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) result.out.append(buffer, n);
    const int status = ::pclose(pipe);
    result.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }
  return result;
}

}  // namespace xy::testing
