#pragma once
// The program as the command line starts it: options checked before
// anything is touched, the plotter and its observers set up, then the full
// screen, a batch run or a key script, and every output closed. Returns the
// exit status.

#include <cstdio>

namespace xy::app {

int run_application(int argc, const char* const* argv, std::FILE* out, std::FILE* err);

}  // namespace xy::app
