#pragma once
// The processor cores this process may run on.

namespace xy::system {

// The cores in the process's CPU affinity mask (taskset, a container's
// cpuset); at least 1.
int usable_cores();

}  // namespace xy::system
