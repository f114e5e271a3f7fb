#include "console/program.h"

// Text printing is not in yet: menu key T does nothing.

namespace xy::console {

void Program::print_text() {}

}  // namespace xy::console
