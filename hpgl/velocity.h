#pragma once
// VS's rule for the step wait, the same in both dialects: each unit of
// velocity takes 150 timer periods off a step wait of 11150, for
// velocities above 0 and below 41, so every accepted value is slower than
// the start-up wait of 4000 periods; VS without a velocity is HP-GL's
// default, the start-up wait.

#include <cstdint>
#include <optional>

namespace xy::hpgl {

// The step wait VS gives (`given` false: no velocity), or nullopt when the
// velocity changes nothing (0, 41 and beyond, negative, not a number).
std::optional<std::uint16_t> velocity_step_delay(bool given, double velocity);

}  // namespace xy::hpgl
