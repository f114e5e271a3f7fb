/*
 * Counts the cores in the affinity mask, or asks the standard library when that call fails.
 */
#include "system/cores.h"

#include <sched.h>

#include <thread>

namespace xy::system {

int usable_cores() {
  cpu_set_t set;
  CPU_ZERO(&set);
  if (::sched_getaffinity(0, sizeof set, &set) == 0) return CPU_COUNT(&set) > 0 ? CPU_COUNT(&set) : 1;
  const unsigned all = std::thread::hardware_concurrency();
  // hardware_concurrency returns 0 when it cannot tell.
  return all > 0 ? static_cast<int>(all) : 1;
}

}  // namespace xy::system
