// The hpgl dialect over the corpus of tests/data/hpgl (made by its
// make-corpus.sh from today's generators): every drawing must be read
// whole (unknown: 0), stay on the travel (no steps lost) and come out at
// true size: its width and height within 1 mm of the generator's own
// rendering of the same drawing (expected-bounds.txt). Where the drawing
// lies on the travel depends on each device's origin, so only the size is
// compared, and the ink: the strokes of the preview against the ink of the
// generator's rendering (ink/NAME.pbm), in cells of 0.5 mm placed where
// they agree best, each within 1 mm (2 cells) of the other's ink.
//
// Fonts differ (the generators' Helvetica and Times against the plotter's
// stroke font), and so does the ink of their labels: on the drawings drawn
// right at least 0.89 of each one's ink lies on the other's (0.98 and more
// where labels are few). A path closed that should stay open, an arc that
// turns the wrong way or a drawing clipped away costs more: the first
// round of the dialect drew 0.72 to 0.84 of its ink on plotutils' and
// fig2dev's. 0.85 of each is asked.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "app/application.h"
#include "fakes/ink_grid.h"

namespace xy {
namespace {

std::string read_stream(std::FILE* stream) {
  std::rewind(stream);
  std::string text;
  char buffer[4096];
  std::size_t got;
  while ((got = std::fread(buffer, 1, sizeof buffer, stream)) > 0) text.append(buffer, got);
  return text;
}

struct BatchRun {
  std::string summary, svg;
};

// The batch run of `drawing` in the hpgl dialect: its summary and its SVG.
BatchRun run_of(const std::string& drawing) {
  const std::string svg = (std::filesystem::path(::testing::TempDir()) / ("xy4140_corpus_" + std::to_string(::getpid()) + ".svg")).string();
  const char* argv[] = {"xy4140", "--batch", "--pace", "none", "--dialect", "hpgl", "--svg", svg.c_str(), drawing.c_str()};
  std::FILE* out = std::tmpfile();
  std::FILE* err = std::tmpfile();
  app::run_application(9, argv, out, err);
  BatchRun run{read_stream(out), {}};
  std::fclose(out);
  std::fclose(err);
  std::ifstream in(svg);
  run.svg.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  std::filesystem::remove(svg);
  return run;
}

constexpr int kInkTolerance = 2;       // cells of 0.5 mm: 1 mm, as the sizes
constexpr int kInkShift = 4;           // cells the two are moved against each other
constexpr double kInkAgreement = 0.85;  // of each one's ink on the other's

struct Expected {
  std::string name;
  double width = 0, height = 0;
};

std::vector<Expected> expected_bounds() {
  std::vector<Expected> rows;
  std::ifstream in(XY4140_TEST_DATA "/hpgl/expected-bounds.txt");
  for (Expected row; in >> row.name >> row.width >> row.height;) rows.push_back(row);
  return rows;
}

TEST(HpglCorpus, EveryDrawingIsReadWholeAndDrawnAtTrueSize) {
  const std::vector<Expected> rows = expected_bounds();
  ASSERT_GE(rows.size(), 28u) << "expected-bounds.txt is missing rows";
  for (const Expected& row : rows) {
    SCOPED_TRACE(row.name);
    const BatchRun run = run_of(std::string(XY4140_TEST_DATA "/hpgl/") + row.name + ".hpgl");
    const std::string& summary = run.summary;
    EXPECT_NE(summary.find("unknown: 0\n"), std::string::npos) << summary;
    EXPECT_NE(summary.find("steps lost: X 0, Y 0\n"), std::string::npos) << summary;
    EXPECT_NE(summary.find("dialect: hpgl"), std::string::npos) << summary;
    const std::size_t line = summary.find("\nbounds: X ");
    ASSERT_NE(line, std::string::npos) << summary;
    double left = 0, right = 0, bottom = 0, top = 0;
    ASSERT_EQ(std::sscanf(summary.c_str() + line, "\nbounds: X %lf to %lf mm, Y %lf to %lf mm", &left, &right,
                          &bottom, &top),
              4)
        << summary;
    const double width = right - left;
    const double height = top - bottom;
    EXPECT_NEAR(width, row.width, 1.0) << summary;
    EXPECT_NEAR(height, row.height, 1.0) << summary;
    const testing::InkGrid theirs = testing::read_pbm(std::string(XY4140_TEST_DATA "/hpgl/ink/") + row.name + ".pbm");
    ASSERT_GT(theirs.inked(), 0) << "no ink/" << row.name << ".pbm";
    const testing::InkAgreement ink =
        testing::compare_ink(testing::ink_of_svg(run.svg), theirs, kInkTolerance, kInkShift);
    EXPECT_GE(ink.ours_on_theirs, kInkAgreement) << "ink drawn where the generator has none";
    EXPECT_GE(ink.theirs_on_ours, kInkAgreement) << "the generator's ink missing";
  }
}

// The comparison itself, on strokes of the preview's form: an L of two
// 40 mm edges against the same L, the L closed to a triangle, and the L
// placed elsewhere.
TEST(HpglCorpus, TheInkComparisonSeesWhatIsDrawnWrong) {
  const auto svg = [](const std::string& points) {
    return "<g id=\"strokes\"><g class=\"pen-1\"><polyline fill=\"none\" points=\"" + points +
           "\"/>\n</g></g>\n<g id=\"legend\"></g>";
  };
  const testing::InkGrid open = testing::ink_of_svg(svg("10,-10 50,-10 50,-50"));
  const testing::InkGrid closed = testing::ink_of_svg(svg("10,-10 50,-10 50,-50 10,-10"));
  const testing::InkGrid moved = testing::ink_of_svg(svg("110,-110 150,-110 150,-150"));
  const testing::InkAgreement same = testing::compare_ink(open, open, kInkTolerance, kInkShift);
  EXPECT_EQ(same.ours_on_theirs, 1.0);
  EXPECT_EQ(same.theirs_on_ours, 1.0);
  const testing::InkAgreement extra = testing::compare_ink(closed, open, kInkTolerance, kInkShift);
  EXPECT_LT(extra.ours_on_theirs, 0.75) << "the closing edge is ink the other has not";
  EXPECT_EQ(extra.theirs_on_ours, 1.0);
  const testing::InkAgreement placed = testing::compare_ink(moved, open, kInkTolerance, kInkShift);
  EXPECT_EQ(placed.ours_on_theirs, 1.0) << "where a drawing lies is not compared";
}

}  // namespace
}  // namespace xy
