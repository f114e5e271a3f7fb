/*
 * Converts the steady clock's ticks to seconds, keeping the fraction in a double.
 */
#include "system/steady_clock.h"

#include <chrono>

namespace xy::system {

double steady_seconds() {
  using namespace std::chrono;
  return duration<double>(steady_clock::now().time_since_epoch()).count();
}

}  // namespace xy::system
