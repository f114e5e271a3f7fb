#pragma once
// The built program run as a process of its own in a scratch folder, as an
// operator runs it: its standard output and standard error read back, how
// it ended, and hooks for limits in the child and for signals while it runs.

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "fakes/files.h"

namespace xy::testing {

struct ProcessOutcome {
  int status = -1;  // the exit status; -1 when the program did not exit
  int signal = 0;   // the signal that ended it
  std::string out, err;
};

// Runs `program` with `arguments` in `folder`, standard input from
// /dev/null. `stdout_path` empty: standard output to a file read back,
// "closed": closed, else that path. `in_child` runs in the child before
// the program starts (limits, the environment); `while_running` is called
// with the program's process id once it runs. Standard output and error
// go through ".stdout" and ".stderr" in the folder.
inline ProcessOutcome run_program_process(const std::filesystem::path& folder, const std::string& program,
                                          std::vector<std::string> arguments,
                                          const std::string& stdout_path = "",
                                          const std::function<void()>& in_child = {},
                                          const std::function<void(pid_t)>& while_running = {}) {
  arguments.insert(arguments.begin(), program);
  std::vector<char*> argv;
  for (auto& argument : arguments) argv.push_back(argument.data());
  argv.push_back(nullptr);
  const std::string out_path = (folder / ".stdout").string(), err_path = (folder / ".stderr").string();
  const pid_t pid = ::fork();
  if (pid == 0) {
    if (::chdir(folder.c_str()) != 0) ::_exit(126);
    ::dup2(::open("/dev/null", O_RDONLY), 0);
    ::dup2(::open(err_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600), 2);
    if (stdout_path == "closed") {
      ::close(1);
    } else {
      const std::string target = stdout_path.empty() ? out_path : stdout_path;
      ::dup2(::open(target.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600), 1);
    }
    if (in_child) in_child();
    ::execv(argv[0], argv.data());
    ::_exit(127);
  }
  if (while_running) while_running(pid);
  ProcessOutcome outcome;
  int status = 0;
  if (::waitpid(pid, &status, 0) != pid) return outcome;
  if (WIFEXITED(status)) outcome.status = WEXITSTATUS(status);
  if (WIFSIGNALED(status)) outcome.signal = WTERMSIG(status);
  outcome.out = read_file(out_path);
  outcome.err = read_file(err_path);
  return outcome;
}

}  // namespace xy::testing
