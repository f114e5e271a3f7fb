// The mechanism and the drawing followed on threads of their own: the
// event ring keeps every event in order however the batches are handed on,
// a handler's exception comes back on the pushing side, and a port that
// follows in the background draws and counts exactly what a port that
// follows at once does.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <optional>
#include <random>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "driver/driver.h"
#include "plotter/event_ring.h"
#include "plotter/plotter_port.h"
#include "preview/svg.h"

namespace xy {
namespace {

using plotter::Mechanism;
using plotter::StepPoint;
using plotter::Travel;

struct alignas(16) Numbered {
  std::uint64_t value = 0;
  std::uint64_t unused = 0;
};

// Records the values in the order handed to it; slow enough that the
// pushing side is always ahead, and throws at `throw_at` when it is set.
struct Recorder {
  std::vector<std::uint64_t>* seen;
  std::optional<std::uint64_t> throw_at;
  void operator()(const Numbered& event) {
    if (throw_at && event.value == *throw_at) throw std::runtime_error("no room for the corners");
    std::this_thread::yield();
    seen->push_back(event.value);
  }
  void batch_done() {}
};

// A ring of two batches of four events: the pushing side laps it at once
// unless it waits for each batch's slot, however often it hands a part of
// a batch on.
TEST(EventRing, KeepsEveryEventInOrderWhateverIsHandedOn) {
  for (const std::uint64_t hand_on_every : {1u, 3u, 4u, 5u, 0u}) {
    SCOPED_TRACE("hand on every " + std::to_string(hand_on_every));
    std::vector<std::uint64_t> seen;
    {
      plotter::EventRing<Numbered, Recorder, 4, 2> ring(Recorder{&seen, std::nullopt});
      for (std::uint64_t i = 0; i < 3000; ++i) {
        ring.push({i, 0});
        if (hand_on_every != 0 && i % hand_on_every == 0) ring.publish();
      }
      ring.settle();
      ASSERT_EQ(seen.size(), 3000u);
      for (std::uint64_t i = 0; i < 3000; ++i) ASSERT_EQ(seen[i], i);
      ring.push({3000, 0});  // left to the destructor, which follows it
    }
    EXPECT_EQ(seen.size(), 3001u);
  }
}

TEST(EventRing, AHandlersExceptionIsThrownOnThePushingSide) {
  std::vector<std::uint64_t> seen;
  plotter::EventRing<Numbered, Recorder, 4, 2> ring(Recorder{&seen, 10});
  bool thrown = false;
  try {
    for (std::uint64_t i = 0; i < 100; ++i) ring.push({i, 0});
    ring.settle();
  } catch (const std::runtime_error& error) {
    thrown = true;
    EXPECT_STREQ(error.what(), "no room for the corners");
  }
  EXPECT_TRUE(thrown);
  // The events before it were followed, none after it.
  ASSERT_EQ(seen.size(), 10u);
  EXPECT_EQ(seen.back(), 9u);
  ring.settle();  // thrown once
}

// The simulated plotter over a travel of 100 x 80 mm with its drawing,
// following at once or in the background.
struct Plotter {
  explicit Plotter(bool background)
      : port(nullptr, plotter::Pace::kNone, nullptr, Mechanism(Travel{1000, 800})),
        drawing(port.mechanism()),
        driver(port) {
    if (background) port.follow_in_background();
    port.set_drawing(&drawing);
  }
  plotter::PlotterPort port;
  preview::SvgDrawing drawing;
  driver::Driver driver;
};

// What a drawing leaves: the SVG and the mechanism's figures.
std::string outcome(Plotter& p) {
  const Mechanism& m = p.port.mechanism();  // settles
  return p.drawing.render() + "steps " + std::to_string(m.steps_x()) + " " +
         std::to_string(m.steps_y()) + " lost " + std::to_string(m.lost_x()) + " " +
         std::to_string(m.lost_y()) + " at " + std::to_string(m.position().x) + "," +
         std::to_string(m.position().y);
}

// Pens put in with the pen down and up, moves past the end stops, dots and
// long runs of short chords: more events than the rings hold at once.
void draw(Plotter& p, unsigned seed) {
  std::mt19937 random(seed);
  std::uniform_int_distribution<int> place(0, 1199);  // past the X+ stop now and then
  std::uniform_int_distribution<int> chord(-6, 6);
  auto& d = p.driver;
  for (int figure = 0; figure < 400; ++figure) {
    if (figure % 37 == 0) p.port.pen_inserted(figure % 74 == 0 ? std::optional<int>(1 + figure % 4) : std::nullopt);
    d.drv_move_to(static_cast<std::uint16_t>(place(random)), static_cast<std::uint16_t>(place(random) % 900));
    d.drv_pen(4);
    if (figure % 11 == 0) {
      d.drv_pen(0);  // a dot
      continue;
    }
    int x = d.state().drv_x, y = d.state().drv_y;
    for (int i = 0; i < 500; ++i) {
      x = std::clamp(x + chord(random), 0, 1100);
      y = std::clamp(y + chord(random), 0, 850);
      d.drv_move_to(static_cast<std::uint16_t>(x), static_cast<std::uint16_t>(y));
      if (i == 250 && figure % 5 == 0) p.port.pen_inserted(2 + figure % 3);  // SP with the pen down
    }
    d.drv_pen(0);
  }
}

TEST(BackgroundFollower, DrawsAndCountsWhatFollowingAtOnceDoes) {
  for (const unsigned seed : {1u, 2u, 3u}) {
    SCOPED_TRACE("seed " + std::to_string(seed));
    Plotter at_once(false), background(true);
    draw(at_once, seed);
    draw(background, seed);
    const std::string expected = outcome(at_once);
    EXPECT_NE(expected.find("r=\"0.15\""), std::string::npos);  // the drawing has dots,
    EXPECT_NE(expected.find("class=\"pen-3\""), std::string::npos);  // pens put in,
    EXPECT_EQ(expected.find("lost 0 0"), std::string::npos);  // and lost steps
    EXPECT_EQ(outcome(background), expected);
  }
}

// A drawing detached and another attached in the middle of a run (a new
// page) gets exactly the strokes after the change.
TEST(BackgroundFollower, ANewDrawingTakesOverWhereTheLastOneEnded) {
  Plotter at_once(false), background(true);
  for (Plotter* p : {&at_once, &background}) {
    draw(*p, 7);
    preview::SvgDrawing next(p->port.mechanism());
    p->port.set_drawing(&next);
    p->driver.drv_pen(4);
    p->driver.drv_move_to(500, 500);
    p->driver.drv_pen(0);
    p->port.settle();
    const std::string svg = next.render();
    // One stroke, no dot, no lost steps.
    const std::string stroke = "<polyline fill=\"none\"";
    const std::size_t first = svg.find(stroke);
    ASSERT_NE(first, std::string::npos);
    EXPECT_EQ(svg.find(stroke, first + 1), std::string::npos);
    EXPECT_EQ(svg.find("r=\"0.15\""), std::string::npos);
    EXPECT_NE(svg.find("steps lost: 0 (0 marks)"), std::string::npos);
    p->port.set_drawing(&p->drawing);
  }
  EXPECT_EQ(outcome(background), outcome(at_once));
}

}  // namespace
}  // namespace xy
