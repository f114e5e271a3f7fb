// One keyboard chain whole, from the terminal's bytes to the pulses: the
// kitty keyboard protocol's press, repeat and release events go through the
// kitty decoder, the keyboard hook and the BIOS buffer into manual control,
// which jogs one step a pass while the terminal repeats the key and stops
// at its release. The decoder, the hook and manual control are the
// program's own; only the port and the terminal's bytes are the test's.

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "screen/screen.h"
#include "fakes/hook_keys.h"
#include "fakes/program_rig.h"
#include "terminal/kitty_keys.h"

namespace xy {
namespace {

std::vector<std::uint8_t> bytes(const std::string& text) { return {text.begin(), text.end()}; }

// The kitty protocol's events (CSI 1 ; modifiers : type final): 1 press,
// 2 repeat, 3 release.
const std::string kRightPress = "\x1b[1;1:1C", kRightRepeat = "\x1b[1;1:2C",
                  kRightRelease = "\x1b[1;1:3C";
const std::string kLeftPress = "\x1b[1;1:1D", kLeftRepeat = "\x1b[1;1:2D",
                  kLeftRelease = "\x1b[1;1:3D";
const std::string kTapR = "\x1b[114u\x1b[114;1:3u", kTapEsc = "\x1b[27u\x1b[27;1:3u";

TEST(KittyToJog, HeldArrowsJogUntilTheirReleaseAndEscGoesBackToTheMenu) {
  testing::StartedProgram<testing::HookKeys> plotter;
  testing::HookKeys& keys = plotter.keys;
  terminal::KittyKeys kitty(keys);
  keys.source = &kitty;
  // At the menu R, in manual control Right; after its hold Left, then Esc.
  keys.at_key_read = {bytes(kTapR), bytes(kRightPress), bytes(kLeftPress), bytes(kTapEsc)};
  // What the terminal sends before each pass's look at last_scan: Right
  // repeated twice and released, then Left repeated once and released.
  const std::map<int, std::string> during_holds = {
      {0, kRightRepeat}, {1, kRightRepeat}, {2, kRightRelease},
      {3, kLeftRepeat},  {4, kLeftRelease},
  };
  std::vector<std::string> shown_x;  // the position display at every pass
  keys.during_hold = [&](int read, console::KeyboardHook&) {
    shown_x.push_back(plotter.text_at(40, 12, 8));
    if (const auto found = during_holds.find(read); found != during_holds.end())
      keys.feed(bytes(found->second));
  };

  EXPECT_EQ(plotter.play(), testing::Outcome::kUsedUpAtMenu) << "Esc went back to the menu";
  // Right: the press and two repeats step, the release ends the hold; Left:
  // the press and one repeat.
  EXPECT_EQ(plotter.port.pulses(),
            (std::vector<std::string>{"X+", "X+", "X+", "X-", "X-"}));
  EXPECT_EQ(keys.scan_reads(), 5) << "one look per pass, the release's the last of each hold";
  EXPECT_EQ(shown_x, (std::vector<std::string>{"x=     1", "x=     2", "x=     3", "x=     2",
                                               "x=     1"}));
  EXPECT_EQ(plotter.program.interpreter.state.plot_x, 1.0f);
  for (const auto& buffered : keys.buffered_at_read) {
    EXPECT_EQ(buffered, std::nullopt) << "nothing of a hold reaches the key buffer";
  }
  EXPECT_EQ(keys.stops, 0);
  // Back at the menu: AUTO lit, RUCNE out.
  EXPECT_EQ(plotter.attribute({15, 12}) >> 4, screen::kCyan);
  EXPECT_EQ(plotter.attribute({60, 12}) >> 4, screen::kBlue);
}

}  // namespace
}  // namespace xy
