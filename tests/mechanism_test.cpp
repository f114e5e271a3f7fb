// The simulated plotter's mechanism: steps within the travel, steps lost at
// the end stops, the homing run counted apart, the meant place and the
// drawing's bounds, all from the bytes the driver writes; a whole straight
// move taken at once against its runs one by one.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "driver/driver.h"
#include "plotter/mechanism.h"
#include "fakes/plotter_rig.h"
#include "plotter/plotter_port.h"

namespace xy {
namespace {

using plotter::Mechanism;
using plotter::StepPoint;
using plotter::Travel;
using testing::PlotterRig;

// The port bytes of the cases below, by the port's named bits: the pen
// line, the strobe and a step code.
constexpr std::uint8_t byte_of(int bits) { return static_cast<std::uint8_t>(bits); }
using driver::kXDown;
using driver::kXUp;
using driver::kYUp;
constexpr std::uint8_t kPen = driver::kPenBit;  // pen down, step code Y-
constexpr std::uint8_t kStrobe = driver::kStrobeBit;
constexpr std::uint8_t kPenYUp = byte_of(kPen | kYUp);
constexpr std::uint8_t kPenXDown = byte_of(kPen | kXDown);
constexpr std::uint8_t kPenXUp = byte_of(kPen | kXUp);
constexpr std::uint8_t kStrobeXUp = byte_of(kStrobe | kXUp);
// A strobe byte differs from its partner above only in the strobe bit, so a single step spelled
// out in raw bytes is kPenYUp, kStrobePenYUp, kPenYUp.
constexpr std::uint8_t kStrobePenYUp = byte_of(kStrobe | kPenYUp);
constexpr std::uint8_t kStrobePenXUp = byte_of(kStrobe | kPenXUp);

// The carriage ends at power_on plus the move, held to the travel on each axis by itself, and
// whatever does not fit is counted as lost. From x = 10 a move of 95 fits 90 steps up to the stop
// at 100 and loses 5. The driver sees 65535 as a far target rather than as -1, so from 0 the
// carriage makes 100 steps and loses 65435.
TEST(Mechanism, StepsPastAnEndStopAreLostPerAxis) {
  struct Case {
    const char* name;
    // Only the mechanism knows this place. The driver counts from (0, 0), so its target works here
    // as a distance to go, not as a place in the travel.
    StepPoint power_on;
    std::uint16_t to_x, to_y;
    StepPoint position;
    std::uint64_t lost_x, lost_y;
  };
  // A travel of 100 x 50 steps; the driver starts at (0, 0) wherever the
  // carriage stands.
  const Case cases[] = {
      {"within the travel", {10, 10}, 80, 30, {90, 40}, 0, 0},
      {"past the X+ stop", {10, 10}, 95, 0, {100, 10}, 5, 0},
      {"past the Y+ stop", {0, 0}, 0, 60, {0, 50}, 0, 10},
      {"up to the stop exactly", {0, 0}, 100, 50, {100, 50}, 0, 0},
      {"wrapped below 0 runs far X+", {0, 0}, 65535, 0, {100, 0}, 65435, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    PlotterRig plotter(Travel{100, 50}, c.power_on);
    plotter.driver.drv_move_to(c.to_x, c.to_y);
    EXPECT_EQ(plotter.mechanism().position(), c.position);
    EXPECT_EQ(plotter.mechanism().lost_x(), c.lost_x);
    EXPECT_EQ(plotter.mechanism().lost_y(), c.lost_y);
    EXPECT_EQ(plotter.mechanism().steps_x() + plotter.mechanism().steps_y(),
              plotter.driver.counters.pulses_x + plotter.driver.counters.pulses_y)
        << "every strobe is a step, lost or not";
  }
}

// The driver gets no word of lost steps: it sends 120 steps out and 120 back. Of the way back only
// 100 fit between the stops, so the last 20 are lost at X-.
TEST(Mechanism, BackFromAStopTheCarriageIsOffByTheLostSteps) {
  PlotterRig plotter(Travel{100, 50});
  plotter.driver.drv_move_to(120, 0);  // 20 lost at X+
  plotter.driver.drv_move_to(0, 0);
  EXPECT_EQ(plotter.mechanism().position(), (StepPoint{0, 0}));
  EXPECT_EQ(plotter.mechanism().lost_x(), 40u) << "and 20 more at the X- stop";
  // The meant place counts lost steps as if they had been made, so it goes to 120 and returns to 0
  // whatever the stops did.
  EXPECT_EQ(plotter.mechanism().meant_position(), (StepPoint{0, 0}));
}

// While the port's homing flag is set, steps pushed into the Y- stop go to homing_steps instead of
// lost_y. The flag must be cleared again before ordinary steps, or real losses would be hidden.
TEST(Mechanism, HomingIntoTheYStopIsNotALoss) {
  struct Case {
    const char* name;
    std::int32_t power_on_y;
    // Only the steps that found the carriage already at the stop: 1900 less the starting height,
    // and none from above 1900. From 500, the first 500 steps move the carriage and 1400 push
    // against the stop.
    std::uint64_t homing_steps;
  };
  const Case cases[] = {
      {"carriage at the stop", 0, 1900},
      {"carriage 50 mm up", 500, 1400},
      {"carriage beyond the run", 2500, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    PlotterRig plotter(Travel{4200, 2970}, StepPoint{30, c.power_on_y});
    driver::Port& port = plotter.port;
    port.homing(true);
    // Single steps, always the full 1900, because the run is blind: it does not end early when the
    // stop is reached.
    for (int i = 0; i < 1900; ++i) plotter.driver.drv_step(driver::kYDown);
    port.homing(false);
    EXPECT_EQ(plotter.mechanism().homing_steps(), c.homing_steps);
    EXPECT_EQ(plotter.mechanism().lost_y(), 0u);
    // A start at 2500 is higher than the run is long, so the carriage is left at 600, short of the
    // stop.
    EXPECT_EQ(plotter.mechanism().position(),
              (StepPoint{30, c.power_on_y > 1900 ? c.power_on_y - 1900 : 0}));
    EXPECT_EQ(plotter.mechanism().meant_position(), plotter.mechanism().position())
        << "the initialization declares the carriage's place anew";
    // The same step as in the run, now with the flag off: at the stop it counts as one lost step,
    // while from 600 it simply moves to 599.
    plotter.driver.drv_step(driver::kYDown);
    EXPECT_EQ(plotter.mechanism().lost_y(), c.power_on_y > 1900 ? 0u : 1u)
        << "after the homing, a step into the stop is lost";
  }
}

// The stroke goes from (10, 20) by (60, 25) to (30, 80), so each limit comes from a different
// point or axis: the least x and y from its start, the greatest x from its middle, the greatest y
// from its end.
TEST(Mechanism, BoundsAreThoseOfThePenDownPathInTheMeantPlace) {
  PlotterRig plotter(Travel{100, 100});
  plotter.driver.set_speeds(0, 1);
  plotter.driver.drv_move_to(10, 20);  // pen up: not in the bounds
  plotter.driver.drv_pen(4);
  plotter.driver.drv_move_to(60, 25);
  plotter.driver.drv_move_to(30, 80);
  plotter.driver.drv_pen(0);
  // The pen is up again here. If this move counted, both maxima would be 90.
  plotter.driver.drv_move_to(90, 90);
  const auto bounds = plotter.mechanism().drawing_bounds();
  ASSERT_FALSE(bounds.empty);
  EXPECT_EQ(bounds.min_x, 10);
  EXPECT_EQ(bounds.min_y, 20);
  EXPECT_EQ(bounds.max_x, 60);
  EXPECT_EQ(bounds.max_y, 80);
}

// Bounds follow the meant place, so a drawing too large for the plotter still reports its full
// size: 150 in x, although the carriage stopped at 100 and lost 50 steps.
TEST(Mechanism, BoundsGoBeyondTheTravelWhereTheDrawingWants) {
  PlotterRig plotter(Travel{100, 100});
  plotter.driver.set_speeds(0, 1);
  plotter.driver.drv_pen(4);
  plotter.driver.drv_move_to(150, 40);
  // Asked with the pen still down, so the bounds have to take in the current end of the stroke
  // without waiting for a pen lift.
  const auto bounds = plotter.mechanism().drawing_bounds();
  EXPECT_EQ(bounds.max_x, 150) << "open stroke: the pen's meant place counts";
  EXPECT_EQ(plotter.mechanism().position().x, 100);
}

TEST(Mechanism, ClearedBoundsStartFromThePenIfItIsDown) {
  PlotterRig plotter(Travel{100, 100});
  plotter.driver.drv_move_to(5, 5);
  plotter.driver.drv_pen(4);
  // Clearing under a lowered pen must keep the pen's own place as the first point. Without it
  // min_x would come from a later point of the line instead of 5.
  plotter.port.mechanism().clear_bounds();
  plotter.driver.drv_move_to(7, 9);
  const auto bounds = plotter.mechanism().drawing_bounds();
  EXPECT_EQ(bounds.min_x, 5);
  EXPECT_EQ(bounds.max_y, 9);
  // A pen that was never lowered gives bounds marked empty, so a caller has to look at that flag
  // before using the four limits.
  PlotterRig idle(Travel{100, 100});
  EXPECT_TRUE(idle.mechanism().drawing_bounds().empty);
}

// The fused pulse must decode exactly as its three bytes one by one, also
// after a byte that left the strobe high.
TEST(Mechanism, PulseDecodesAsItsThreeBytes) {
  // Each history leaves a different last byte behind: none at all, pen down, or the strobe high
  // with the pen either way. The decoding depends on that state as well as on the new byte.
  const std::vector<std::vector<std::uint8_t>> histories = {
      {}, {kPen}, {kStrobePenXUp}, {kStrobe}, {kPenXUp, kStrobePenXUp}, {kStrobeXUp},
  };
  for (const auto& history : histories) {
    for (std::uint8_t byte = 0; byte < 16; ++byte) {
      SCOPED_TRACE(::testing::Message() << "history of " << history.size() << " bytes, byte "
                                        << int(byte));
      // Both start in the middle of the travel, where the few steps made here cannot reach a stop,
      // so a difference can only come from the decoding.
      Mechanism fused(Travel{10, 10}, StepPoint{5, 5}), separate(Travel{10, 10}, StepPoint{5, 5});
      for (auto b : history) fused.on_byte(b), separate.on_byte(b);
      fused.on_pulse(byte);
      separate.on_byte(byte);
      separate.on_byte(static_cast<std::uint8_t>(byte | driver::kStrobeBit));
      separate.on_byte(byte);
      EXPECT_EQ(fused.position(), separate.position());
      EXPECT_EQ(fused.pen_down(), separate.pen_down());
      EXPECT_EQ(fused.steps_x() + fused.steps_y(), separate.steps_x() + separate.steps_y());
    }
  }
}

// A run of pulses at once must end where the pulses one by one do, with
// the same steps lost, also when it runs into a stop on the way.
TEST(Mechanism, ARunOfPulsesIsItsPulsesOneByOne) {
  struct Case {
    const char* name;
    std::uint8_t byte;
    std::uint32_t count;
  };
  const Case cases[] = {
      {"X+ short of the stop", kPenXUp, 3},   {"X+ into the stop", kPenXUp, 9},
      {"X- into the stop", kXDown, 12},       {"Y+ into the stop", kYUp, 40},
      {"Y- within", kPen, 2},                 {"strobe left high before", kStrobeXUp, 4},
      {"no pulse at all", kPenXDown, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Mechanism run(Travel{10, 10}, StepPoint{5, 5}), single(Travel{10, 10}, StepPoint{5, 5});
    run.on_pulses(c.byte, c.count);
    for (std::uint32_t i = 0; i < c.count; ++i) single.on_pulse(c.byte);
    EXPECT_EQ(run.position(), single.position());
    EXPECT_EQ(run.meant_position(), single.meant_position());
    EXPECT_EQ(run.lost_x(), single.lost_x());
    EXPECT_EQ(run.lost_y(), single.lost_y());
    EXPECT_EQ(run.steps_x() + run.steps_y(), single.steps_x() + single.steps_y());
  }
}


// What a mechanism tells its listener, as text. By default a straight line
// is told corner by corner (MechanismListener::went_straight); `whole`
// notes it as one line instead.
class EventListener : public plotter::MechanismListener {
 public:
  explicit EventListener(bool whole = false) : whole_(whole) {}
  void pen_changed(StepPoint at, bool pen_down) override {
    events.push_back(std::string(pen_down ? "down " : "up ") + place(at));
  }
  void turned(StepPoint at) override { events.push_back("turn " + place(at)); }
  // Steps lost in one run arrive as a single event with their count, and `at` is the place at the
  // stop where the carriage stood meanwhile.
  void step_lost(StepPoint at, std::uint8_t step_code, std::uint32_t count) override {
    events.push_back("lost " + std::to_string(count) + " of code " + std::to_string(step_code) +
                     " at " + place(at));
  }
  void went_straight(StepPoint from, StepPoint to, const driver::StepLine& line) override {
    // The qualified name calls the base version directly. A plain call would come back to this
    // override and never end.
    if (!whole_) return MechanismListener::went_straight(from, to, line);
    events.push_back("line " + place(from) + " to " + place(to));
  }
  // In the order they were told. The tests compare whole lists, so a swapped, missing or repeated
  // event fails as well.
  std::vector<std::string> events;

 private:
  static std::string place(StepPoint p) { return std::to_string(p.x) + "," + std::to_string(p.y); }
  bool whole_;
};

// The first error is half of one less than the major count, rounded down: 7 gives 3 and 14 gives
// 6. For major 0 the int arithmetic gives -1, which is stored as 65535, so an empty line must be
// recognised by its counts and not by its error.
driver::StepLine line_of(std::uint8_t major_byte, std::uint8_t minor_byte, std::uint16_t major,
                           std::uint16_t minor) {
  driver::StepLine line;
  line.major_byte = major_byte;
  line.minor_byte = minor_byte;
  line.major = major;
  line.minor = minor;
  line.first_error = static_cast<std::uint16_t>((major - 1) >> 1);
  return line;
}

struct LineCase {
  const char* name;
  std::vector<std::uint8_t> history;  // pulses before the line
  driver::StepLine line;
};

// Lines from (10, 10) in a travel of 20 x 20 steps.
const std::vector<LineCase>& line_cases() {
  // The history moves the carriage before the line starts, which changes the losses. In the Y-
  // case the pulse of kPen steps to (10, 9); then 15 steps of X- lose 5 and 12 of Y- lose 3.
  static const std::vector<LineCase> cases = {
      {"shallow, the pen goes down at its start", {}, line_of(kPenXUp, kPenYUp, 7, 3)},
      {"steep and backwards, pen down", {kPen}, line_of(kPen, kPenXDown, 9, 4)},
      {"diagonal", {kPenYUp}, line_of(kPenXUp, kPenYUp, 6, 6)},
      {"on in the step code of the pulse before", {kPenXUp}, line_of(kPenXUp, kPenYUp, 5, 2)},
      {"straight along one axis", {kPenYUp}, line_of(kPenXDown, kPen, 8, 0)},
      {"pen up", {kXUp}, line_of(kYUp, kXUp, 6, 5)},
      {"into the X+ stop", {kPen}, line_of(kPenXUp, kPenYUp, 14, 3)},
      {"into the Y- stop on the minor axis", {kPen}, line_of(kPenXDown, kPen, 15, 12)},
      {"after a byte that left the strobe high", {kStrobePenXUp}, line_of(kPenXUp, kPenYUp, 4, 1)},
      {"pen bits that make both codes X", {kPenXDown}, line_of(kPenXUp, kPenXDown, 5, 2)},
      {"no pulse at all", {kPen}, line_of(kPenXUp, kPenYUp, 0, 0)},
  };
  return cases;
}

// on_line may take a short way through a line, but everything that can be seen from outside must
// match on_pulses called for each run of the same line: places, counts, losses, pen, bounds and
// events.
TEST(Mechanism, ALineAtOnceIsItsRunsOneByOne) {
  for (const auto& c : line_cases()) {
    SCOPED_TRACE(c.name);
    Mechanism whole(Travel{20, 20}, StepPoint{10, 10}), runs(Travel{20, 20}, StepPoint{10, 10});
    // Both listeners use the default, which breaks a whole line up into its corners. With `whole`
    // set, the two event lists could not be compared.
    EventListener whole_events, run_events;
    whole.set_listener(&whole_events);
    runs.set_listener(&run_events);
    for (const auto byte : c.history) {
      // A byte with the strobe set goes in alone, since as a pulse it would be followed by others
      // and the strobe would not be left as the case wants it.
      if (byte & driver::kStrobeBit) {
        whole.on_byte(byte), runs.on_byte(byte);
      } else {
        whole.on_pulse(byte), runs.on_pulse(byte);
      }
    }
    whole.on_line(c.line);
    c.line.for_each_run([&](std::uint8_t byte, std::uint32_t count) { runs.on_pulses(byte, count); });
    // One pulse more shows whether the step code and the byte were left alike.
    whole.on_pulse(kPenYUp), runs.on_pulse(kPenYUp);
    EXPECT_EQ(whole.position(), runs.position());
    EXPECT_EQ(whole.meant_position(), runs.meant_position());
    EXPECT_EQ(whole.steps_x(), runs.steps_x());
    EXPECT_EQ(whole.steps_y(), runs.steps_y());
    EXPECT_EQ(whole.lost_x(), runs.lost_x());
    EXPECT_EQ(whole.lost_y(), runs.lost_y());
    EXPECT_EQ(whole.pen_down(), runs.pen_down());
    const auto whole_bounds = whole.drawing_bounds(), run_bounds = runs.drawing_bounds();
    EXPECT_EQ(whole_bounds.empty, run_bounds.empty);
    EXPECT_EQ(whole_bounds.min_x, run_bounds.min_x);
    EXPECT_EQ(whole_bounds.min_y, run_bounds.min_y);
    EXPECT_EQ(whole_bounds.max_x, run_bounds.max_x);
    EXPECT_EQ(whole_bounds.max_y, run_bounds.max_y);
    // The extra pulse shows here too: a different step code left behind gives a turn in one list
    // only. In the pen-up case that pulse also lowers the pen, so the place of its "down" event
    // must agree.
    EXPECT_EQ(whole_events.events, run_events.events);
  }
}

// A line is passed on whole only if it has corners within it and loses no step. The mechanism
// makes that choice, because the listener here would accept any line whole.
TEST(Mechanism, AStraightLineWithinTheTravelIsToldWhole) {
  struct Case {
    const char* name;
    // Raw bytes, not pulses: {kPen} only lowers the pen and makes no step, so the line after it
    // still starts at 10,10. A step before the line needs all three bytes, as in the second case,
    // which starts at 11,10.
    std::vector<std::uint8_t> bytes;  // before the line
    driver::StepLine line;
    // For the line into the stop, the X+ runs are 3, 4, 5 and 2 steps with one Y+ step between
    // them. The third run goes from 17 to 20 and loses 2, told before the turn that ends it; the
    // last run loses both its steps. Its end brings no turn, as no run follows.
    std::vector<std::string> events;
  };
  const Case cases[] = {
      {"the turn into it, then the line", {kPen}, line_of(kPenXUp, kPenYUp, 7, 3),
       {"down 10,10", "turn 10,10", "line 10,10 to 17,13"}},
      {"on in the step code before: no turn", {kPenXUp, kStrobePenXUp, kPenXUp},
       line_of(kPenXUp, kPenYUp, 5, 2),
       {"down 10,10", "turn 10,10", "line 11,10 to 16,12"}},
      {"along one axis: nothing within to tell", {kPenYUp, kStrobePenYUp, kPenYUp},
       line_of(kPenXDown, kPen, 8, 0),
       {"down 10,10", "turn 10,10", "turn 10,11"}},
      {"into a stop: corner by corner", {kPen}, line_of(kPenXUp, kPenYUp, 14, 3),
       {"down 10,10", "turn 10,10", "turn 13,10", "turn 13,11", "turn 17,11", "turn 17,12",
        "lost 2 of code 3 at 20,12", "turn 20,12", "turn 20,13", "lost 2 of code 3 at 20,13"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Mechanism mechanism(Travel{20, 20}, StepPoint{10, 10});
    // Set to note whole lines, so "line" entries appear exactly where the mechanism called
    // went_straight.
    EventListener listener(true);
    mechanism.set_listener(&listener);
    for (const auto byte : c.bytes) mechanism.on_byte(byte);
    mechanism.on_line(c.line);
    EXPECT_EQ(listener.events, c.events);
  }
}

}  // namespace
}  // namespace xy
