// An estimate of what the plan saves on real drawings, until the hpgl
// dialect hands its strokes to the plan: the strokes are read back from
// the program's own SVG preview of each drawing (its <g id="strokes">, a
// <g class="pen-N"> per pen, in the order they were drawn), then ordered
// as the file orders them, nearest next and by the plan.
//
//   plan_corpus NAME=PREVIEW.svg,SUMMARY ...
//
// SUMMARY is the batch summary of the same run: its plotting time is the
// file order's as the program spends it, pen-up moves of many legs
// included (the plan's pen-up moves go straight).
//
// The preview keeps a stroke's corners within 0.02 mm and its ends exact,
// and tells neither speeds nor pages: every stroke is taken at the
// start-up speed (step delay 4000), on one page. The file order's pen-up
// travel is checked against the legend the preview itself wrote.

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "hpgl/plan/planner.h"

namespace {

using xy::hpgl::plan::Drawing;
using xy::hpgl::plan::Figures;
using xy::hpgl::plan::StepPoint;

struct Preview {
  Drawing drawing;
  double legend_pen_up_mm = -1;  // the legend's pen-up travel
  std::uint64_t run_periods = 0;  // the summary's plotting time, in timer periods (to the second)
};

std::int32_t steps_of(double millimetres) { return static_cast<std::int32_t>(std::lround(millimetres * 10)); }

std::string attribute(const std::string& tag, const std::string& name) {
  const auto at = tag.find(" " + name + "=\"");
  if (at == std::string::npos) return {};
  const auto begin = at + name.size() + 3;
  return tag.substr(begin, tag.find('"', begin) - begin);
}

// The strokes of one preview, pen by pen as its groups say.
Preview read_preview(const std::string& path) {
  std::ifstream in(path);
  std::stringstream text;
  text << in.rdbuf();
  const std::string svg = text.str();
  Preview preview;
  const auto strokes_begin = svg.find("<g id=\"strokes\"");
  const auto strokes_end = svg.find("<g id=\"pen-up\"");
  std::int32_t pen = 1;
  for (auto at = svg.find('<', strokes_begin + 1); at < strokes_end; at = svg.find('<', at + 1)) {
    const std::string tag = svg.substr(at, svg.find('>', at) - at);
    if (tag.starts_with("<g ")) {
      const std::string group = attribute(tag, "class");
      pen = group.starts_with("pen-") ? std::atoi(group.c_str() + 4) : 0;
    } else if (tag.starts_with("<polyline")) {
      preview.drawing.begin_stroke({pen, 4000, 1});
      std::istringstream points(attribute(tag, "points"));
      double x = 0, y = 0;
      char comma = 0;
      while (points >> x >> comma >> y) preview.drawing.add_point({steps_of(x), steps_of(-y)});
      preview.drawing.end_stroke();
    } else if (tag.starts_with("<circle")) {
      preview.drawing.begin_stroke({pen, 4000, 1});
      preview.drawing.add_point({steps_of(std::atof(attribute(tag, "cx").c_str())),
                                 steps_of(-std::atof(attribute(tag, "cy").c_str()))});
      preview.drawing.end_stroke();
    }
  }
  const auto legend = svg.find("pen-up travel: ");
  if (legend != std::string::npos) preview.legend_pen_up_mm = std::atof(svg.c_str() + legend + 15);
  return preview;
}

// The plotting time of a batch summary, in timer periods.
std::uint64_t plotting_time_of(const std::string& path) {
  std::ifstream in(path);
  for (std::string line; std::getline(in, line);) {
    int hours = 0, minutes = 0, seconds = 0;
    if (std::sscanf(line.c_str(), "plotting time: %d:%d:%d", &hours, &minutes, &seconds) == 3)
      return static_cast<std::uint64_t>(std::llround((hours * 3600.0 + minutes * 60.0 + seconds) * 1193182.0));
  }
  return 0;
}

std::string clock_of(std::uint64_t periods) {
  const auto seconds = static_cast<long>(std::lround(static_cast<double>(periods) / 1193182.0));
  char text[32];
  std::snprintf(text, sizeof text, "%ld:%02ld:%02ld", seconds / 3600, seconds / 60 % 60, seconds % 60);
  return text;
}

double saved(std::uint64_t before, std::uint64_t after) {
  return before == 0 ? 0 : 100.0 * (1.0 - static_cast<double>(after) / static_cast<double>(before));
}

}  // namespace

int main(int argc, char** argv) {
  std::printf("| drawing | strokes | plotting time: the run in the file's order / file / nearest next / plan | "
              "saved against the file: the run's / the model's | pen-up travel m: file / nearest next / plan | "
              "pen changes: file / plan | legend's pen-up m |\n");
  std::printf("|---|---|---|---|---|---|---|\n");
  std::vector<double> savings, run_savings;
  double nearest_travel = 0, plan_travel = 0;
  for (int i = 1; i < argc; ++i) {
    const std::string argument = argv[i];
    const auto equals = argument.find('=');
    const std::string name = argument.substr(0, equals);
    const std::string files = argument.substr(equals + 1);
    const auto comma = files.find(',');
    Preview preview = read_preview(files.substr(0, comma));
    if (comma != std::string::npos) preview.run_periods = plotting_time_of(files.substr(comma + 1));
    const xy::hpgl::plan::Plan plan = xy::hpgl::plan::plan(preview.drawing, {});
    const Figures &file = plan.file_order, &nearest = plan.nearest, &planned = plan.planned;
    const double file_saving = saved(file.plotting_periods(), planned.plotting_periods());
    savings.push_back(file_saving);
    const double run_saving = saved(preview.run_periods, planned.plotting_periods());
    run_savings.push_back(run_saving);
    nearest_travel += nearest.pen_up_travel;
    plan_travel += planned.pen_up_travel;
    std::printf("| %s | %zu | %s / %s / %s / %s | %.1f %% / %.1f %% | %.2f / %.2f / %.2f | %llu / %llu | %.2f |\n",
                name.c_str(), preview.drawing.size(), clock_of(preview.run_periods).c_str(),
                clock_of(file.plotting_periods()).c_str(), clock_of(nearest.plotting_periods()).c_str(),
                clock_of(planned.plotting_periods()).c_str(), run_saving, file_saving, file.pen_up_travel / 1e4, nearest.pen_up_travel / 1e4, planned.pen_up_travel / 1e4,
                static_cast<unsigned long long>(file.pen_changes),
                static_cast<unsigned long long>(planned.pen_changes), preview.legend_pen_up_mm / 1e3);
  }
  if (savings.empty()) return 0;
  const auto median = [](std::vector<double> values) {
    std::sort(values.begin(), values.end());
    const std::size_t n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
  };
  std::printf("\nmedian plotting time saved against the file's order: %.1f %% of the run's, %.1f %% of the model's\n",
              median(run_savings), median(savings));
  std::printf("pen-up travel over the whole set: nearest next %.2f m, plan %.2f m, %.1f %% shorter\n",
              nearest_travel / 1e4, plan_travel / 1e4, 100.0 * (1.0 - plan_travel / nearest_travel));
  return 0;
}
