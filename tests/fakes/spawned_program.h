#pragma once
// The program started in a process of its own that the test signals while
// it runs (SIGTERM, SIGTSTP), its standard output and error into files.

#include <fcntl.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/types.h>

#include <string>
#include <vector>

extern char** environ;

namespace xy::testing {

// The size of the file at `path` now, 0 when there is none.
inline long size_of(const std::string& path) {
  struct stat status {};
  return ::stat(path.c_str(), &status) == 0 ? static_cast<long>(status.st_size) : 0;
}

// `arguments` (the program first) started with standard output into `out`
// and standard error into `err`: its process id, or -1.
//
// In a process group of its own, whose parent (this test) is in another
// group of the same session: never an orphaned group, in which the kernel
// would discard the stop of a SIGTSTP, however the suite itself was
// started (CI runs it in a background job of a shell that is gone).
inline pid_t spawn_program(std::vector<std::string> arguments, const std::string& out, const std::string& err) {
  std::vector<char*> argv;
  for (auto& argument : arguments) argv.push_back(argument.data());
  argv.push_back(nullptr);
  posix_spawn_file_actions_t files;
  posix_spawn_file_actions_init(&files);
  posix_spawn_file_actions_addopen(&files, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  posix_spawn_file_actions_addopen(&files, 2, err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  posix_spawnattr_t attributes;
  posix_spawnattr_init(&attributes);
  posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETPGROUP);
  posix_spawnattr_setpgroup(&attributes, 0);
  pid_t pid = 0;
  const int spawned = ::posix_spawn(&pid, argv[0], &files, &attributes, argv.data(), environ);
  posix_spawnattr_destroy(&attributes);
  posix_spawn_file_actions_destroy(&files);
  return spawned == 0 ? pid : -1;
}

}  // namespace xy::testing
