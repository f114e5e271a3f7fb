// The planner's growth with the drawing: nearest next alone and the whole
// plan (nearest next, the improvement within its counted work, the
// figures of the orders compared) at 10,000, 100,000 and 1,000,000
// strokes of the two benchmark drawings (bench/plan_drawings.h). Google
// Benchmark fits the times to n log n. The work the improvement may take
// grows by 400 a stroke up to 100,000 strokes and by 5 a stroke beyond
// (hpgl/plan/improve.h), so the whole plan grows slower than nearest next
// past 100,000.
//
// The peak memory of one plan is measured by bench/plan_scale, in a
// process of its own.

#include <benchmark/benchmark.h>

#include <map>
#include <string>
#include <utility>

#include "hpgl/plan/planner.h"
#include "plan_drawings.h"

namespace {

using xy::hpgl::plan::Drawing;

const Drawing& drawing_of(int kind, std::uint32_t strokes) {
  // Made once for each size and kept: the making is not what is timed.
  static std::map<std::pair<int, std::uint32_t>, Drawing> made;
  auto [at, added] = made.try_emplace({kind, strokes});
  if (added) at->second = kind == 0 ? xy::bench::lettering(strokes) : xy::bench::scattered(strokes);
  return at->second;
}

void nearest_next(benchmark::State& state, int kind) {
  const Drawing& drawing = drawing_of(kind, static_cast<std::uint32_t>(state.range(0)));
  for (auto _ : state) benchmark::DoNotOptimize(xy::hpgl::plan::nearest_next_order(drawing, {}));
  state.SetComplexityN(state.range(0));
  state.SetItemsProcessed(state.iterations() * state.range(0));
}

void whole_plan(benchmark::State& state, int kind) {
  const Drawing& drawing = drawing_of(kind, static_cast<std::uint32_t>(state.range(0)));
  for (auto _ : state) benchmark::DoNotOptimize(xy::hpgl::plan::plan(drawing, {}));
  state.SetComplexityN(state.range(0));
  state.SetItemsProcessed(state.iterations() * state.range(0));
}

}  // namespace

int main(int argc, char** argv) {
  const char* const kinds[] = {"lettering", "scattered"};
  for (const int kind : {0, 1}) {
    for (const auto& [name, run] : {std::pair{"nearest_next", &nearest_next}, std::pair{"plan", &whole_plan}}) {
      benchmark::RegisterBenchmark((std::string(name) + "/" + kinds[kind]).c_str(), run, kind)
          ->Arg(10'000)
          ->Arg(100'000)
          ->Arg(1'000'000)
          ->Unit(benchmark::kMillisecond)
          ->Complexity(benchmark::oNLogN);
    }
  }
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  return 0;
}
