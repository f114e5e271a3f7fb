#pragma once
// Reading back what the program wrote: a whole file, or its lines.

#include <unistd.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace xy::testing {

inline std::string read_file(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream content;
  content << in.rdbuf();
  return content.str();
}

inline std::vector<std::string> read_lines(const std::string& path) {
  std::ifstream in(path);
  std::vector<std::string> lines;
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// Everything read from `descriptor` until its end (a FIFO: until no
// writer is left), then closes it.
inline std::string read_to_end(int descriptor) {
  std::string content;
  char bytes[4096];
  for (ssize_t got; (got = ::read(descriptor, bytes, sizeof bytes)) != 0;) {
    if (got < 0) break;
    content.append(bytes, static_cast<std::size_t>(got));
  }
  ::close(descriptor);
  return content;
}

}  // namespace xy::testing
