#pragma once
// A straight move as the driver's line generator makes it: `major` steps of
// one step code (the axis that moves farther) with `minor` steps of the
// other axis spread among them, minor <= major.
//
// The generator keeps an error term within 0 .. major - 1, starting at
// `first_error`. Each major step takes `minor` from it; when that would go
// below zero, `major` is added back at once and one minor step follows. So
// the pulses come as runs: some major steps up to a borrow, the minor step,
// and so on, always starting with a major step. Over the whole move exactly
// `minor` borrows happen and the error term ends where it started.
//
// A port that only follows the carriage can take a whole move at once from
// this description; a paced port makes its runs pulse by pulse.

#include <cmath>
#include <cstdint>
#include <numeric>

namespace xy::driver {

struct StepLine {
  std::uint8_t major_byte = 0;  // port byte of a major step: step code and pen
  std::uint8_t minor_byte = 0;  // port byte of a minor step
  std::uint16_t major = 0;      // steps
  std::uint16_t minor = 0;      // steps, at most major
  std::uint16_t first_error = 0;  // 0 .. major - 1

  // Calls f(byte, pulses) for each run of the move in order: `pulses` pulses
  // of `byte` (a run of major steps, or the one minor step after a borrow).
  template <class F>
  void for_each_run(F&& f) const {
    std::uint32_t error = first_error;
    std::uint32_t done = 0;
    while (done < major) {
      // The borrow comes at the (error / minor + 1)-th major step from here.
      const std::uint32_t left = major - done;
      const std::uint32_t to_borrow = minor == 0 ? left + 1 : error / minor + 1;
      if (to_borrow > left) {
        f(major_byte, left);
        return;
      }
      f(major_byte, to_borrow);
      f(minor_byte, std::uint32_t{1});
      done += to_borrow;
      error = error + major - to_borrow * minor;
    }
  }

  // Calls f(byte) for each pulse of the move in order: the runs of
  // for_each_run taken one pulse at a time.
  template <class F>
  void for_each_pulse(F&& f) const {
    for_each_run([&](std::uint8_t byte, std::uint32_t pulses) {
      for (std::uint32_t i = 0; i < pulses; ++i) f(byte);
    });
  }

  // True when the move's last pulse is a minor step.
  bool ends_with_minor_step() const {
    return minor > 0 && first_error >= static_cast<std::uint32_t>(major - minor);
  }
  std::uint8_t last_byte() const { return ends_with_minor_step() ? minor_byte : major_byte; }

  // The farthest any place of the staircase of steps lies from the straight
  // line between the move's two ends, in steps. The staircase's corners are
  // its farthest places; the error terms after the borrows are every value
  // of first_error modulo gcd(major, minor) within 0 .. major - 1, which
  // gives the corners' offsets along the minor axis in closed form.
  double deviation() const {
    if (minor == 0) return 0.0;
    const std::int64_t m = major, n = minor, e = first_error;
    const std::int64_t g = std::gcd(m, n);
    const std::int64_t r = e % g;
    // Minor-axis offsets, times `major`: after a minor step up to
    // m - g + r - e above the line, before it up to n + e - r below.
    const std::int64_t farthest = std::max(m - g + r - e, n + e - r);
    return static_cast<double>(farthest) /
           std::sqrt(static_cast<double>(m * m + n * n));
  }
};

}  // namespace xy::driver
