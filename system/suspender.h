#pragma once
// Where the process stands still for a suspend (SIGTSTP): at once, with
// SIGTSTP's default action (suspend_process), or with the terminal put
// back first and taken again after the continue (the full screen's
// terminal session). The main flow calls it once it has made the plotter
// safe; the process stops inside the call and returns from it on SIGCONT.

#include "system/signals.h"

namespace xy::system {

class Suspender {
 public:
  virtual ~Suspender() = default;
  // Stops the process until it is continued.
  virtual void suspend() = 0;
};

// The process stopped as it stands: no terminal to put back.
class ProcessSuspender final : public Suspender {
 public:
  void suspend() override { suspend_process(); }
};

}  // namespace xy::system
