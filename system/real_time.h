#pragma once
// The driver's thread under a real-time policy, where the process may use
// one. A woken thread of the ordinary policy waits for the core until the
// program running there has had its share, which in a sleeping timer wait
// makes a strobe late by up to a millisecond on a busy machine; a thread
// under SCHED_FIFO takes the core as soon as it wakes. A waiting thread
// uses a few per cent of a core, far from the kernel's limit on real-time
// threads (95 % of each second), so that limit never stalls it.

namespace xy::system {

enum class RealTime { kGranted, kRefused };

// Puts the calling thread under SCHED_FIFO at a low priority and locks the
// pages the process uses now, and those it uses later in the same
// mappings, into memory (no page of the pulse path is paged out in a long
// plot). Refused (no CAP_SYS_NICE, an RLIMIT_RTPRIO of 0): nothing changes.
// Threads started after it share the policy: call it once they are made.
RealTime enter_real_time();

}  // namespace xy::system
