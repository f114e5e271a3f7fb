/*
 * Reports a broken invariant through abort, which libFuzzer catches as a crash.
 */
#include <cstdio>
#include <cstdlib>

#include "fuzz_port.h"

namespace xy::fuzz {

void invariant_failed(const char* what) {
  std::fprintf(stderr, "invariant broken: %s\n", what);
  std::abort();
}

}  // namespace xy::fuzz
