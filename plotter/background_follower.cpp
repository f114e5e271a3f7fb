/*
 * Turns queued events back into calls on the follower or the drawing, on each ring's own thread.
 * Each Handler undoes the packing done by its class's pushing methods, so the two must change
 * together.
 */
#include "plotter/background_follower.h"

namespace xy::plotter {

void BackgroundFollower::Handler::operator()(const Event& event) {
  switch (event.kind) {
    case Kind::kByte: follower.byte_out(event.byte); break;
    // The event carries no wait count, so 0 stands in for it.
    case Kind::kPulses: follower.pulses(event.byte, 0, event.count); break;
    case Kind::kLine: follower.line(event.line, 0); break;
    case Kind::kRoom: follower.make_room(); break;
    case Kind::kPen:
      // The byte tells pen 0 from no pen: byte 1 with count 3 gives pen 3, byte 0 gives nullopt.
      follower.pen_inserted(event.byte ? std::optional<int>(static_cast<int>(event.count))
                                       : std::nullopt);
      break;
    case Kind::kHoming: follower.homing(event.byte != 0); break;
  }
}

void BackgroundDrawing::Handler::operator()(const Event& event) {
  switch (event.kind) {
    case Kind::kPen: drawing.pen_changed(event.at, event.flag); break;
    case Kind::kTurned: drawing.turned(event.at); break;
    case Kind::kLost:
      drawing.step_lost(event.at, event.step_code, event.value);
      break;
    case Kind::kStraight: drawing.went_straight(event.at, event.to, event.line); break;
    case Kind::kInserted:
      drawing.pen_inserted(
          event.flag ? std::optional<int>(static_cast<int>(event.value)) : std::nullopt, event.at);
      break;
    case Kind::kRoom: drawing.make_room(); break;
  }
}

}  // namespace xy::plotter
