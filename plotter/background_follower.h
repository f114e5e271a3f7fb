#pragma once
// The simulated mechanism and its drawing, followed on threads of their
// own while nothing waits for the port's bytes (pace none, no device).
//
// Then the port's observers take whole moves at once, and nothing the
// driver does depends on what the mechanism makes of them: the driver
// only writes, and the one byte it reads back is the port's own last byte.
// So the port hands each access on as an event (EventRing) and goes on
// with the next command at once; the mechanism follows them on a thread of
// its own, and hands what it tells its drawing on in the same way to a
// third thread, where the drawing is kept (BackgroundDrawing). The
// mechanism, its lost steps and the drawing's strokes come out the same,
// in the same order, a little later.
//
// Whoever reads the mechanism or the drawing (the summary, an SVG write, a
// new page's drawing) settles first: every event handed on is then
// followed, on both threads. What either threw (no memory for the
// drawing's corners) is thrown by the next settle or batch, on the
// driver's side.

#include <cstdint>
#include <memory>
#include <optional>

#include "driver/step_line.h"
#include "plotter/event_ring.h"
#include "plotter/mechanism_follower.h"

namespace xy::plotter {

// A drawing kept on a thread of its own: what the mechanism tells it is
// handed on as events, and told to `drawing` there in the same order.
class BackgroundDrawing final : public DrawingSink {
 public:
  explicit BackgroundDrawing(DrawingSink& drawing) : ring_(Handler{drawing}) {}

  void pen_changed(StepPoint at, bool pen_down) override {
    ring_.push({Kind::kPen, 0, pen_down, 0, at, {}, {}});
  }
  void turned(StepPoint at) override { ring_.push({Kind::kTurned, 0, false, 0, at, {}, {}}); }
  void step_lost(StepPoint at, std::uint8_t step_code, std::uint32_t count) override {
    ring_.push({Kind::kLost, step_code, false, count, at, {}, {}});
  }
  void went_straight(StepPoint from, StepPoint to, const driver::StepLine& line) override {
    ring_.push({Kind::kStraight, 0, false, 0, from, to, line});
  }
  void pen_inserted(std::optional<int> pen, StepPoint at) override {
    ring_.push({Kind::kInserted, 0, pen.has_value(), static_cast<std::uint32_t>(pen.value_or(0)), at, {}, {}});
  }
  void make_room() override { ring_.push({Kind::kRoom, 0, false, 0, {}, {}, {}}); }
  // What the mechanism told so far handed on: called by the mechanism's
  // thread after each of its batches.
  void batch_done() override { ring_.publish(); }

  // Everything handed on kept; throws what the drawing threw. From the
  // driver's side, once the mechanism's thread has settled.
  void settle_handed() { ring_.settle_handed(); }

 private:
  enum class Kind : std::uint8_t { kPen, kTurned, kLost, kStraight, kInserted, kRoom };
  struct alignas(16) Event {
    Kind kind;
    std::uint8_t step_code;  // kLost
    bool flag;               // kPen: down; kInserted: a pen is in
    std::uint32_t value;     // kLost: steps; kInserted: the pen
    StepPoint at;            // kPen, kTurned, kLost, kInserted; kStraight: from
    StepPoint to;            // kStraight
    driver::StepLine line;   // kStraight
  };
  struct Handler {
    DrawingSink& drawing;
    void operator()(const Event& event);
    void batch_done() {}
  };
  EventRing<Event, Handler> ring_;
};

class BackgroundFollower {
 public:
  // Follows on its own thread; `follower` is only touched there until
  // settle returns, or once this is destroyed.
  explicit BackgroundFollower(MechanismFollower& follower) : ring_(Handler{follower}) {}

  // The port's accesses taken at once, as the observers' calls of the same
  // names (port_observer.h); the waits' counts do not matter to the
  // mechanism.
  void byte_out(std::uint8_t byte) { ring_.push({Kind::kByte, byte, 0, {}}); }
  void waited(std::uint16_t count) { (void)count; }
  void pulses(std::uint8_t byte, std::uint16_t count, std::uint32_t pulses) {
    (void)count;
    ring_.push({Kind::kPulses, byte, pulses, {}});
  }
  void line(const driver::StepLine& line, std::uint16_t count) {
    (void)count;
    ring_.push({Kind::kLine, 0, 0, line});
  }
  void make_room() { ring_.push({Kind::kRoom, 0, 0, {}}); }
  void pen_inserted(std::optional<int> pen) {
    ring_.push({Kind::kPen, static_cast<std::uint8_t>(pen.has_value()),
                static_cast<std::uint32_t>(pen.value_or(0)), {}});
  }
  void homing(bool running) { ring_.push({Kind::kHoming, static_cast<std::uint8_t>(running), 0, {}}); }

  // Returns once every event handed on has been followed; throws what the
  // follower threw meanwhile.
  void settle() { ring_.settle(); }

 private:
  enum class Kind : std::uint8_t { kByte, kPulses, kLine, kRoom, kPen, kHoming };
  struct alignas(16) Event {
    Kind kind;
    std::uint8_t byte;    // kByte, kPulses; kPen: a pen is in; kHoming: running
    std::uint32_t count;  // kPulses: pulses; kPen: the pen
    driver::StepLine line;
  };
  struct Handler {
    MechanismFollower& follower;
    void operator()(const Event& event);
    // The drawing's events of the batch handed on to its own thread.
    void batch_done() { follower.batch_done(); }
  };
  EventRing<Event, Handler> ring_;
};

}  // namespace xy::plotter
