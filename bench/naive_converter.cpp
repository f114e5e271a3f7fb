// The yardstick of the preview benchmarks: the simplest streaming converter
// of the drawings bench/make_large_drawing.py writes, with none of the
// plotter's rules. It reads IN, SP, PU, PD and PA with whole numbers (any
// other command is skipped), takes a step as a quarter of a unit rounded,
// and either counts the steps of every move (no file given) or writes each
// pen-down run as one SVG polyline of its pen, in millimetres, in the order
// they come.
//
// It follows no end stop, no pen timing, no pulse order, keeps no command
// text and looks at no key; its output is meant only for the time it takes.
// What it measures is how fast a drawing's numbers can be read and its moves
// counted or written at all: the floor under the program's own runs.
//
//   naive_converter DRAWING [SVG]

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

// The whole file in one read, into a buffer of its size.
std::vector<char> read_all(const char* path) {
  std::FILE* file = std::fopen(path, "rb");
  if (!file || std::fseek(file, 0, SEEK_END) != 0) {
    std::perror(path);
    std::exit(1);
  }
  const long size = std::ftell(file);
  std::rewind(file);
  std::vector<char> bytes(static_cast<std::size_t>(size < 0 ? 0 : size) + 1, '\0');
  const std::size_t got = std::fread(bytes.data(), 1, bytes.size() - 1, file);
  std::fclose(file);
  bytes[got] = '\0';
  return bytes;
}

// Tenths of a millimetre as "12.3".
void put_tenths(std::string& out, std::int32_t tenths) {
  if (tenths < 0) {
    out.push_back('-');
    tenths = -tenths;
  }
  char digits[12];
  int n = 0;
  std::int32_t whole = tenths / 10;
  do {
    digits[n++] = static_cast<char>('0' + whole % 10);
    whole /= 10;
  } while (whole > 0);
  while (n > 0) out.push_back(digits[--n]);
  out.push_back('.');
  out.push_back(static_cast<char>('0' + tenths % 10));
}

struct Converter {
  std::FILE* svg = nullptr;
  std::string out;
  bool pen_down = false;
  bool in_polyline = false;
  int pen = 1;
  std::int32_t x = 0, y = 0;  // steps
  std::uint64_t commands = 0, moves = 0, steps_x = 0, steps_y = 0;
  std::int32_t min_x = INT32_MAX, min_y = INT32_MAX, max_x = INT32_MIN, max_y = INT32_MIN;

  void flush() {
    std::fwrite(out.data(), 1, out.size(), svg);
    out.clear();
  }
  void point() {
    put_tenths(out, x);
    out.push_back(',');
    put_tenths(out, 2970 - y);
    out.push_back(' ');
  }
  void end_polyline() {
    if (!in_polyline) return;
    out += "\"/>\n";
    in_polyline = false;
    if (out.size() > (1 << 20)) flush();
  }
  void move_to(std::int32_t to_x, std::int32_t to_y) {
    ++moves;
    steps_x += static_cast<std::uint64_t>(std::abs(to_x - x));
    steps_y += static_cast<std::uint64_t>(std::abs(to_y - y));
    if (pen_down) {
      min_x = std::min({min_x, x, to_x}), max_x = std::max({max_x, x, to_x});
      min_y = std::min({min_y, y, to_y}), max_y = std::max({max_y, y, to_y});
      if (svg && !in_polyline) {
        out += "<polyline class=\"pen-";
        out += std::to_string(pen);
        out += "\" points=\"";
        point();
        in_polyline = true;
      }
    }
    x = to_x, y = to_y;
    if (svg && pen_down) point();
  }
};

std::int32_t step_of(const char*& p) {
  const bool negative = *p == '-';
  p += negative;
  std::int32_t units = 0;  // held below 10^8, as the drawings' numbers are
  while (*p >= '0' && *p <= '9') {
    if (units < 10000000) units = units * 10 + (*p - '0');
    ++p;
  }
  if (negative) units = -units;
  return (units + 2) >> 2;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: naive_converter DRAWING [SVG]\n");
    return 2;
  }
  const std::vector<char> bytes = read_all(argv[1]);
  Converter c;
  if (argc > 2) {
    c.svg = std::fopen(argv[2], "wb");
    if (!c.svg) {
      std::perror(argv[2]);
      return 1;
    }
    c.out = "<svg xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"0 0 420 297\">\n"
            "<g fill=\"none\" stroke=\"black\" stroke-width=\"0.3\">\n";
  }
  const char* p = bytes.data();
  while (*p) {
    const char a = p[0], b = p[1];
    if (a == '\0' || b == '\0') break;
    p += 2;
    ++c.commands;
    if (a == 'S' && b == 'P') {
      c.end_polyline();
      c.pen = static_cast<int>(std::strtol(p, nullptr, 10));
    } else if (a == 'P' && (b == 'U' || b == 'D' || b == 'A')) {
      if (b != 'A') {
        if (c.pen_down != (b == 'D')) c.end_polyline();
        c.pen_down = b == 'D';
      }
      while (*p && *p != ';') {
        const std::int32_t to_x = step_of(p);
        if (*p == ',') ++p;
        const std::int32_t to_y = step_of(p);
        if (*p == ',') ++p;
        c.move_to(to_x, to_y);
      }
    }
    while (*p && *p != ';') ++p;
    if (*p == ';') ++p;
    while (*p == '\n' || *p == '\r' || *p == ' ') ++p;
  }
  if (c.svg) {
    c.end_polyline();
    c.out += "</g>\n</svg>\n";
    c.flush();
    if (std::fclose(c.svg) != 0) {
      std::perror(argv[2]);
      return 1;
    }
  }
  std::printf("commands %llu, moves %llu, steps %llu x %llu y, pen-down bounds %d..%d x %d..%d y\n",
              static_cast<unsigned long long>(c.commands), static_cast<unsigned long long>(c.moves),
              static_cast<unsigned long long>(c.steps_x), static_cast<unsigned long long>(c.steps_y),
              c.min_x, c.max_x, c.min_y, c.max_y);
  return 0;
}
