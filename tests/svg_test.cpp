// The drawing: strokes, pen colours, the faint strokes without a pen, dots,
// the travel and the lost-steps mark, against a golden file; the stored
// corners of a stroke; the write through a temporary file.

#include <dirent.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "driver/driver.h"
#include "plotter/plotter_port.h"
#include "system/way_out.h"
#include "fakes/files.h"
#include "fakes/plotter_rig.h"
#include "preview/svg.h"

namespace xy {
namespace {

using plotter::Mechanism;
using plotter::StepPoint;
using plotter::Travel;
using testing::DrawingRig;

// The polylines' point lists of an SVG text, in order.
std::vector<std::string> polylines(const std::string& svg) {
  std::vector<std::string> result;
  const std::string key = "<polyline fill=\"none\" points=\"";
  for (std::size_t at = svg.find(key); at != std::string::npos; at = svg.find(key, at + 1)) {
    const std::size_t start = at + key.size();
    result.push_back(svg.substr(start, svg.find('"', start) - start));
  }
  return result;
}

TEST(SvgDrawing, SmallDrawingMatchesTheGoldenFile) {
  DrawingRig p(Travel{1000, 800});  // 100 x 80 mm
  auto& d = p.driver;
  d.drv_move_to(100, 100);
  d.drv_pen(4);  // pen 1, black: a square
  d.drv_move_to(300, 100);
  d.drv_move_to(300, 300);
  d.drv_move_to(100, 300);
  d.drv_move_to(100, 100);
  d.drv_pen(0);
  p.port.pen_inserted(2);  // SP2: red, a diagonal and a dot
  d.drv_move_to(400, 100);
  d.drv_pen(4);
  d.drv_move_to(600, 250);
  d.drv_pen(0);
  d.drv_move_to(700, 100);
  d.drv_pen(4);
  d.drv_pen(0);
  p.port.pen_inserted(std::nullopt);  // SP;: no pen in, faint and dashed
  d.drv_move_to(100, 500);
  d.drv_pen(4);
  d.drv_move_to(400, 500);
  p.port.pen_inserted(3);  // SP3 with the pen down: the stroke goes on in green
  d.drv_move_to(400, 700);
  d.drv_pen(0);
  p.port.pen_inserted(4);  // SP4: blue, a line past the X+ stop
  d.drv_move_to(800, 600);
  d.drv_pen(4);
  d.drv_move_to(1100, 700);
  d.drv_pen(0);

  const std::string golden = XY4140_TEST_DATA "/svg/small_drawing.svg";
  const std::string text = p.drawing.render();
  if (std::getenv("XY4140_UPDATE_GOLDEN")) std::ofstream(golden, std::ios::binary) << text;
  EXPECT_EQ(text, testing::read_file(golden));
}

// The pen-up travel goes in paths of at most a thousand moves; the one
// under way is closed in every write, and goes on in the next.
TEST(SvgDrawing, PenUpTravelGoesInClosedPathsOfAThousandMoves) {
  DrawingRig p(Travel{1000, 800});
  int made = 0;  // dots, each 1 mm from the one before
  const auto dots = [&](int count) {
    for (int i = 0; i < count; ++i, ++made) {
      p.driver.drv_move_to(static_cast<std::uint16_t>(10 + made % 2 * 10), 10);
      p.driver.drv_pen(4);
      p.driver.drv_pen(0);
    }
  };
  const auto pen_up_group = [&] {
    const std::string svg = p.drawing.render();
    const std::size_t from = svg.find("<g id=\"pen-up\"");
    return svg.substr(from, svg.find("</g>", from) - from);
  };
  const auto count = [](const std::string& text, const std::string& what) {
    std::size_t n = 0;
    for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
    return n;
  };
  for (const auto& [more, paths] : std::vector<std::pair<int, std::size_t>>{{1, 0}, {1000, 1}, {1500, 3}}) {
    dots(more);
    const std::string group = pen_up_group();
    EXPECT_EQ(count(group, "<path d=\"M"), paths);
    EXPECT_EQ(count(group, "\"/>"), paths);
  }
  // 2501 dots, 2500 moves between them: 1000 + 1000 + 500, each "M from to".
  EXPECT_EQ(count(pen_up_group(), " M") + count(pen_up_group(), "<path d=\"M"), 2500u);
}

TEST(SvgDrawing, StoresAStrokeAsFewCornersAsItsPathNeeds) {
  struct Case {
    const char* name;
    std::vector<StepPoint> path;  // pen down at the first point
    std::vector<std::string> polylines;
  };
  const std::vector<Case> cases = {
      {"a shallow line is one segment", {{0, 0}, {1000, 37}}, {"0,0 100,-3.7"}},
      {"a steep line is one segment", {{50, 0}, {63, 999}}, {"5,0 6.3,-99.9"}},
      {"a corner stays", {{0, 0}, {500, 0}, {500, 500}}, {"0,0 50,0 50,-50"}},
      {"there and back again keeps its tip", {{0, 0}, {300, 0}, {100, 0}}, {"0,0 30,0 10,0"}},
      {"back to the start closes", {{0, 0}, {0, 200}, {0, 0}}, {"0,0 0,-20 0,0"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    DrawingRig p(Travel{4000, 4000});
    p.driver.drv_move_to(static_cast<std::uint16_t>(c.path[0].x),
                         static_cast<std::uint16_t>(c.path[0].y));
    p.driver.drv_pen(4);
    for (std::size_t i = 1; i < c.path.size(); ++i)
      p.driver.drv_move_to(static_cast<std::uint16_t>(c.path[i].x),
                           static_cast<std::uint16_t>(c.path[i].y));
    p.driver.drv_pen(0);
    EXPECT_EQ(polylines(p.drawing.render()), c.polylines);
  }
}

// The stored corners as step points.
std::vector<std::vector<StepPoint>> stored_strokes(const std::string& svg) {
  std::vector<std::vector<StepPoint>> strokes;
  for (const auto& line : polylines(svg)) {
    strokes.emplace_back();
    std::istringstream points(line);
    std::string point;
    while (points >> point) {
      const double x = std::stod(point.substr(0, point.find(',')));
      const double y = -std::stod(point.substr(point.find(',') + 1));
      strokes.back().push_back(StepPoint{static_cast<std::int32_t>(std::lround(x * 10)),
                                         static_cast<std::int32_t>(std::lround(y * 10))});
    }
  }
  return strokes;
}

double distance_to_segment(StepPoint p, StepPoint a, StepPoint b) {
  const double dx = b.x - a.x, dy = b.y - a.y;
  const double length = dx * dx + dy * dy;
  double t = length == 0 ? 0 : ((p.x - a.x) * dx + (p.y - a.y) * dy) / length;
  t = std::clamp(t, 0.0, 1.0);
  return std::hypot(p.x - a.x - t * dx, p.y - a.y - t * dy);
}

// A port that notes the carriage's place after every pulse.
class PlaceRecorder : public driver::Port {
 public:
  explicit PlaceRecorder(plotter::PlotterPort& inner) : inner_(inner) {}
  void write_data(std::uint8_t byte) override { inner_.write_data(byte); }
  std::uint8_t read_data() override { return inner_.read_data(); }
  void wait(std::uint16_t count) override { inner_.wait(count); }
  void step_pulse(std::uint8_t byte, std::uint16_t count) override {
    inner_.step_pulse(byte, count);
    places.push_back(inner_.mechanism().position());
  }
  std::vector<StepPoint> places;

 private:
  plotter::PlotterPort& inner_;
};

// Asks for a stop (as SIGTERM would) at the end of pulse `last`, of a
// device or through a port.
class PulseStop {
 public:
  explicit PulseStop(std::uint64_t last) : last_(last) {}
  ~PulseStop() { system::g_stop_signal.store(0); }
  void pulse() {
    if (++pulses_ == last_) system::g_stop_signal.store(SIGTERM);
  }

 private:
  std::uint64_t last_;
  std::uint64_t pulses_ = 0;
};

class StoppingDevice : public plotter::PortDevice {
 public:
  explicit StoppingDevice(std::uint64_t last_pulse) : stop_(last_pulse) {}
  void write(std::uint8_t byte) override {
    if (byte & driver::kStrobeBit) stop_.pulse();
  }

 private:
  PulseStop stop_;
};

class StoppingPort : public PlaceRecorder {
 public:
  StoppingPort(plotter::PlotterPort& inner, std::uint64_t last_pulse)
      : PlaceRecorder(inner), stop_(last_pulse) {}
  void step_pulse(std::uint8_t byte, std::uint16_t count) override {
    PlaceRecorder::step_pulse(byte, count);
    stop_.pulse();
  }

 private:
  PulseStop stop_;
};

// The farthest that any of `places` lies from the stroke through `corners`.
double farthest_from(const std::vector<StepPoint>& places, const std::vector<StepPoint>& corners) {
  double worst = 0;
  for (const StepPoint& place : places) {
    double nearest = corners.size() == 1 ? std::hypot(place.x - corners[0].x, place.y - corners[0].y)
                                         : 1e9;
    for (std::size_t i = 1; i < corners.size(); ++i)
      nearest = std::min(nearest, distance_to_segment(place, corners[i - 1], corners[i]));
    worst = std::max(worst, nearest);
  }
  return worst;
}

// A random pen-down path: short chords of curves (even trials), or moves
// anywhere with sharp turns and reversals (odd trials), on a travel of
// 4000 x 4000 steps; the first place, then each move's end.
std::vector<StepPoint> random_path(std::mt19937& random, int trial) {
  std::uniform_int_distribution<int> coordinate(200, 3800), small_move(-40, 40), move_count(2, 30);
  std::vector<StepPoint> path = {{coordinate(random), coordinate(random)}};
  const int moves = move_count(random);
  for (int i = 0; i < moves; ++i) {
    const StepPoint at = path.back();
    path.push_back(trial % 2 == 0 ? StepPoint{std::clamp(at.x + small_move(random), 0, 4000),
                                              std::clamp(at.y + small_move(random), 0, 4000)}
                                  : StepPoint{coordinate(random), coordinate(random)});
  }
  return path;
}

// Draws `path` with the pen down from its first place (`pen_down` is
// called once it is down there), and lifts the pen.
void draw_path(driver::Driver& driver, const std::vector<StepPoint>& path,
               const std::function<void()>& pen_down = [] {}) {
  for (std::size_t i = 0; i < path.size(); ++i) {
    driver.drv_move_to(static_cast<std::uint16_t>(path[i].x), static_cast<std::uint16_t>(path[i].y));
    if (i == 0) driver.drv_pen(4), pen_down();
  }
  driver.drv_pen(0);
}

// Over random pen-down paths taken move by move (as every port of the
// program takes them): the stroke passes within 0.2 steps (0.02 mm) of
// every move's end, every stored corner is such an end, a path of N moves
// keeps at most N + 1 corners, and every place the carriage passed lies
// within 1.2 steps of the stroke (a staircase keeps within a step of its
// chord). Taken pulse by pulse with no move told (short chords only), the
// corners are the staircase's, held within a step.
TEST(SvgDrawing, StoredStrokesFollowTheMovesWithinTwoHundredthsOfAMillimetre) {
  std::vector<std::vector<StepPoint>> paths = {
      {{1215, 534}, {1204, 512}, {1180, 473}, {1203, 459}, {1197, 474}},
  };
  std::mt19937 random(4140);
  for (int trial = 0; trial < 100; ++trial) paths.push_back(random_path(random, trial));
  for (const bool at_once : {false, true}) {
    SCOPED_TRACE(at_once ? "each move at once" : "pulse by pulse");
    for (std::size_t trial = 0; trial < paths.size(); ++trial) {
      if (!at_once && trial % 2 == 0) continue;  // the long moves: at once only
      SCOPED_TRACE(::testing::Message() << "path " << trial);
      const std::vector<StepPoint>& path = paths[trial];
      // The places, from the pulses one by one on a plotter of their own.
      DrawingRig followed(Travel{4000, 4000});
      PlaceRecorder recorder(followed.port);
      driver::Driver place_driver(recorder);
      draw_path(place_driver, path, [&] { recorder.places = {path[0]}; });
      const std::vector<StepPoint>& places = recorder.places;

      DrawingRig p(Travel{4000, 4000});
      PlaceRecorder pulse_by_pulse(p.port);
      driver::Driver driver(at_once ? static_cast<driver::Port&>(p.port) : pulse_by_pulse);
      draw_path(driver, path);
      const auto strokes = stored_strokes(p.drawing.render());
      ASSERT_EQ(strokes.size(), 1u);
      const auto& corners = strokes[0];
      if (at_once) {
        EXPECT_LE(corners.size(), path.size());
        EXPECT_LE(farthest_from(path, corners), 0.2);
        EXPECT_LE(farthest_from(places, corners), 1.2);
        for (const StepPoint& corner : corners)
          EXPECT_NE(std::find(path.begin(), path.end(), corner), path.end())
              << corner.x << "," << corner.y;
      } else {
        EXPECT_LE(farthest_from(places, corners), 1.0 + 1e-9);
        for (const StepPoint& corner : corners)
          EXPECT_NE(std::find(places.begin(), places.end(), corner), places.end())
              << corner.x << "," << corner.y;
      }
    }
  }
}

// A paced port makes a move pulse by pulse; its drawing is still the one a
// preview draws, which takes the move at once.
TEST(SvgDrawing, APacedMoveIsDrawnAsAPreviewDrawsIt) {
  std::mt19937 random(7);
  for (int trial = 0; trial < 40; ++trial) {
    SCOPED_TRACE(::testing::Message() << "trial " << trial);
    const std::vector<StepPoint> path = random_path(random, trial);
    DrawingRig preview(Travel{4000, 4000});
    draw_path(preview.driver, path);
    StoppingDevice device(UINT64_MAX);
    plotter::PlotterPort port(&device, plotter::Pace::kNone, nullptr, Mechanism(Travel{4000, 4000}));
    preview::SvgDrawing drawing(port.mechanism());
    port.set_drawing(&drawing);
    driver::Driver driver(port);
    draw_path(driver, path);
    EXPECT_EQ(drawing.render(), preview.drawing.render());
  }
}

// The moves of `path` until a stop is asked for, as a drawing run's
// checkpoint ends them: the move under way ends after its pulse.
void draw_path_until_stopped(driver::Driver& driver, const std::vector<StepPoint>& path) {
  for (std::size_t i = 0; i < path.size() && !system::stop_requested(); ++i) {
    driver.drv_move_to(static_cast<std::uint16_t>(path[i].x), static_cast<std::uint16_t>(path[i].y));
    if (i == 0 && !system::stop_requested()) driver.drv_pen(4);
  }
}

// A paced move that a stop ends early is drawn as far as it went, as its
// pulses one by one draw it.
TEST(SvgDrawing, AMoveStoppedEarlyIsDrawnAsItsPulsesOneByOne) {
  // 200 pulses to the start with the pen up, then 1370 with the pen down.
  const std::vector<StepPoint> path = {{100, 100}, {1100, 470}};
  for (const std::uint64_t last_pulse : {50u, 201u, 216u, 666u, 1569u, 1570u}) {
    SCOPED_TRACE(::testing::Message() << "a stop after pulse " << last_pulse);
    DrawingRig reference(Travel{4000, 4000});
    StoppingPort pulse_by_pulse(reference.port, last_pulse);
    driver::Driver reference_driver(pulse_by_pulse);
    draw_path_until_stopped(reference_driver, path);
    EXPECT_TRUE(system::stop_requested());
    system::g_stop_signal.store(0);

    StoppingDevice device(last_pulse);
    plotter::PlotterPort port(&device, plotter::Pace::kNone, nullptr, Mechanism(Travel{4000, 4000}));
    preview::SvgDrawing drawing(port.mechanism());
    port.set_drawing(&drawing);
    driver::Driver driver(port);
    draw_path_until_stopped(driver, path);
    EXPECT_TRUE(system::stop_requested());
    EXPECT_EQ(port.mechanism().position(), reference.port.mechanism().position());
    EXPECT_EQ(drawing.render(), reference.drawing.render());
  }
}

TEST(SvgDrawing, WritesThroughATemporaryFileAndARename) {
  char folder[] = "/tmp/xy4140_svg_XXXXXX";
  ASSERT_NE(::mkdtemp(folder), nullptr);
  const std::string path = std::string(folder) + "/drawing.svg";
  const mode_t umask_before = ::umask(022);
  DrawingRig p(Travel{1000, 1000});
  p.driver.drv_pen(4);
  p.driver.drv_move_to(100, 100);
  EXPECT_EQ(p.drawing.write(path), "");
  EXPECT_EQ(testing::read_file(path), p.drawing.render()) << "an open stroke is written as far as it goes";
  // Only the drawing is left in the folder: the temporary file was renamed.
  std::vector<std::string> names;
  if (DIR* dir = ::opendir(folder)) {
    while (dirent* entry = ::readdir(dir))
      if (entry->d_name[0] != '.') names.push_back(entry->d_name);
    ::closedir(dir);
  }
  EXPECT_EQ(names, std::vector<std::string>{"drawing.svg"});
  struct stat status {};
  ASSERT_EQ(::stat(path.c_str(), &status), 0);
  EXPECT_NE(status.st_mode & S_IROTH, 0u) << "readable like any new file (umask 022)";
  ::umask(umask_before);
  ::unlink(path.c_str());
  ::rmdir(folder);
}

TEST(SvgDrawing, AFolderThatCannotBeWrittenIsAnErrorNamingThePath) {
  DrawingRig p(Travel{1000, 1000});
  const std::string message = p.drawing.write("/nonexistent-folder/drawing.svg");
  EXPECT_NE(message.find("/nonexistent-folder/drawing.svg"), std::string::npos) << message;
}

}  // namespace
}  // namespace xy
