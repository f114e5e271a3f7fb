#include "system/real_time.h"

#include <pthread.h>
#include <sched.h>
#include <sys/mman.h>

namespace xy::system {
namespace {

// Above every thread of the ordinary policy, below the kernel's interrupt
// threads (50) and whatever audio or control programs run at higher ones.
constexpr int kPriority = 10;

}  // namespace

RealTime enter_real_time() {
  sched_param parameters{};
  parameters.sched_priority = kPriority;
  if (::pthread_setschedparam(::pthread_self(), SCHED_FIFO, &parameters) != 0) return RealTime::kRefused;
  // Locked as they are touched, not all at once: the threads' stacks and
  // the allocator's reserves stay as small as they are. A lock refused (a
  // small RLIMIT_MEMLOCK) leaves the pages as they were; the policy stays.
  ::mlockall(MCL_CURRENT | MCL_ONFAULT);
  return RealTime::kGranted;
}

}  // namespace xy::system
