#pragma once
// The program's exit statuses. A stop signal ends the process by that
// signal instead (128 + its number in a shell).

namespace xy::app {

inline constexpr int kExitSuccess = 0;
inline constexpr int kExitFailure = 1;        // a device, a file or the run failed
inline constexpr int kExitUsage = 2;          // the command line is wrong
inline constexpr int kExitScriptUsedUp = 3;   // a key script ran out away from the menu

}  // namespace xy::app
