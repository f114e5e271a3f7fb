#pragma once
// The hpgl dialect's plan stage as the command line asks for it.

#include <optional>

#include "hpgl/plan_stage.h"
#include "input/command_line.h"

namespace xy::app {

// With the hpgl dialect and any option of the plan or the placement, or a
// start part way (which counts the plan's strokes), the settings the
// drawing is read through the plan stage with; none otherwise: the hpgl
// dialect then draws its commands as it reads them, and the xy4140 dialect
// always does.
std::optional<hpgl::PlanSettings> plan_settings_of(const input::Options& options);

}  // namespace xy::app
