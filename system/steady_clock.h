#pragma once
// The wall clock a progress display measures a drawing run by.

namespace xy::system {

// Seconds on CLOCK_MONOTONIC since an arbitrary fixed start: never jumps
// with the time of day.
double steady_seconds();

}  // namespace xy::system
