// One plan of a large random drawing in a process of its own, for its
// peak memory: the time of the plan, the figures of the file's order, of
// nearest next and of the plan, and the peak resident memory before and
// after.
//
//   plan_scale [STROKES [lettering|scattered [WORK_PER_FURTHER_STROKE]]]
//
// STROKES defaults to 1,000,000, the drawing to lettering
// (bench/plan_drawings.h), the work to the planner's default.

#include <sys/resource.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "plan_drawings.h"
#include "hpgl/plan/planner.h"

namespace {

double peak_megabytes() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return static_cast<double>(usage.ru_maxrss) / 1024.0;
}

double seconds(std::uint64_t periods) { return static_cast<double>(periods) / 1193182.0; }

void print(const char* name, const xy::hpgl::plan::Figures& f) {
  std::printf("%-12s plotting %10.0f s, between strokes %10.0f s, pen-up travel %9.1f m, pen changes %llu\n", name,
              seconds(f.plotting_periods()), seconds(f.between_periods()), f.pen_up_travel / 10000.0,
              static_cast<unsigned long long>(f.pen_changes));
}

}  // namespace

int main(int argc, char** argv) {
  const auto count = static_cast<std::uint32_t>(argc > 1 ? std::strtoul(argv[1], nullptr, 10) : 1'000'000);
  const bool scattered = argc > 2 && std::string(argv[2]) == "scattered";
  const xy::hpgl::plan::Drawing drawing = scattered ? xy::bench::scattered(count) : xy::bench::lettering(count);
  xy::hpgl::plan::PlanOptions options;
  if (argc > 3) options.improvement.work_per_further_stroke = static_cast<std::uint32_t>(std::strtoul(argv[3], nullptr, 10));
  const double drawing_peak = peak_megabytes();
  const auto begin = std::chrono::steady_clock::now();
  const xy::hpgl::plan::Plan plan = xy::hpgl::plan::plan(drawing, options);
  const auto end = std::chrono::steady_clock::now();
  std::printf("%s: strokes %u, points %zu, work %u a stroke beyond the first 100,000\n", scattered ? "scattered" : "lettering", count,
              drawing.point_count(), options.improvement.work_per_further_stroke);
  std::printf("planned in %.3f s\n", std::chrono::duration<double>(end - begin).count());
  std::printf("peak memory: %.1f MB with the drawing alone, %.1f MB after the plan\n", drawing_peak,
              peak_megabytes());
  print("file order", plan.file_order);
  print("nearest", plan.nearest);
  print("plan", plan.planned);
  return 0;
}
