// The benchmark drawings of bench/plan_drawings.h written as HP-GL, for
// the whole program's runs (bench/plan_program.sh): a stroke is PU to its
// first point and PD through the rest, 4 plotter units a step, SP before
// the first stroke of each pen.
//
//   write_plan_drawing STROKES lettering|scattered > drawing.hpgl

#include <cstdio>
#include <cstdlib>
#include <string>

#include "plan_drawings.h"

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: write_plan_drawing STROKES lettering|scattered\n");
    return 2;
  }
  const auto count = static_cast<std::uint32_t>(std::strtoul(argv[1], nullptr, 10));
  const bool scattered = std::string(argv[2]) == "scattered";
  const xy::hpgl::plan::Drawing drawing = scattered ? xy::bench::scattered(count) : xy::bench::lettering(count);
  std::printf("IN;");
  std::int32_t pen = 0;
  for (std::size_t stroke = 0; stroke < drawing.size(); ++stroke) {
    const auto& style = drawing.style(stroke);
    if (style.pen != pen) std::printf("SP%d;", pen = style.pen);
    const auto points = drawing.points(stroke);
    std::printf("PU%d,%d;PD", points[0].x * 4, points[0].y * 4);
    for (std::size_t i = 1; i < points.size(); ++i)
      std::printf(i > 1 ? ",%d,%d" : "%d,%d", points[i].x * 4, points[i].y * 4);
    std::printf(";\n");
  }
  std::printf("PU;SP0;\n");
  return 0;
}
