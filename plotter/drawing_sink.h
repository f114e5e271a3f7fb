#pragma once
// What the mechanism's follower keeps its drawing in: the mechanism's
// listener, with the port's pen notices and the room made in the waits.

#include <optional>

#include "plotter/mechanism_listener.h"

namespace xy::plotter {

class DrawingSink : public MechanismListener {
 public:
  // The operator has put pen `pen` in (SP), or taken every pen out
  // (nullopt), with the carriage at `at`.
  virtual void pen_inserted(std::optional<int> pen, StepPoint at) = 0;
  // Inside the timer waits: buffers are emptied here.
  virtual void make_room() = 0;
  // The follower has taken a batch of events on a thread of its own, and
  // waits for the next (BackgroundFollower).
  virtual void batch_done() {}
};

}  // namespace xy::plotter
