#pragma once
// The BIOS data area of the PC the program was written for, as far as the
// program reads it.

#include <cstdint>

namespace xy::pc {

// The word at 0040:0008: the I/O address of the first parallel port (LPT1),
// whose data register the plotter hangs on.
inline constexpr std::uint16_t kFirstParallelPortAddress = 0x378;

}  // namespace xy::pc
