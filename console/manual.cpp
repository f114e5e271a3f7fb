#include "console/program.h"

// Manual control is not in yet: menu key R does nothing.

namespace xy::console {

void Program::manual_control() {}

}  // namespace xy::console
