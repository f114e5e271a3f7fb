#pragma once
// The key script of --keys: the keys a run is given instead of a keyboard.
//   printable ASCII      typed as itself (a capital with Shift)
//   <<                   a '<'
//   <Up> <Down> <Left> <Right> <PgUp> <PgDn> <Esc> <Enter> <Bksp> <Tab>
//   <Ctrl+x> <Alt+x>     x a letter or digit
//   <Name*N>             the key held for N passes of a hold loop (N from 1
//                        to kMaximumHoldPasses: a few bytes of script must
//                        not hold the plotter for hours)
//   <@N>                 the next key is already waiting at the N-th
//                        key-waiting test from then on

#include <cstdint>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace xy::input {

// The longest hold of one key, in passes (at 250 steps a second an hour
// and more of jogging).
inline constexpr int kMaximumHoldPasses = 1'000'000;

struct ScriptKey {
  std::uint8_t make = 0;   // scan code set 1
  bool extended = false;   // E0h before make and break (cursor block)
  bool shift = false;
  bool control = false;
  bool alt = false;
  int hold_passes = 1;     // passes of a hold loop the key stays down
  int waiting_at_test = 0; // 0: handed over when a key is read
};

struct ScriptError {
  std::string message;
};

std::variant<std::vector<ScriptKey>, ScriptError> parse_key_script(std::string_view script);

}  // namespace xy::input
