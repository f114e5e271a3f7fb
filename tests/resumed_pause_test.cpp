// A pause lifts the pen; going on lowers it again only where the drawing
// goes on drawing: at the start of the next move, when that move is meant
// to draw. A pen command or a pen-up move that comes first leaves it up,
// so no dot is left where a stroke ended.

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "fakes/rig.h"
#include "fakes/typing_rig.h"

namespace xy {
namespace {

using testing::PortEvent;

// Dabs: the pen lowered again where it was just lifted, and lifted again
// with no step between: a dot of ink on a stroke's end.
int dabs(const std::vector<PortEvent>& events) {
  int count = 0;
  bool down = false, lifted_before = false, dab_due = false;
  bool stepped_since_up = false, stepped_since_down = false;
  std::uint16_t previous = 0;
  for (const PortEvent& event : events) {
    if (event.kind != PortEvent::kOut) continue;
    if ((event.value & 0x08) && !(previous & 0x08)) stepped_since_up = stepped_since_down = true;
    const bool pen = event.value & 0x04;
    if (pen && !down) {
      dab_due = lifted_before && !stepped_since_up;
      stepped_since_down = false;
    } else if (!pen && down) {
      if (dab_due && !stepped_since_down) ++count;
      lifted_before = true;
      stepped_since_up = false;
    }
    down = pen;
    previous = event.value;
  }
  return count;
}

std::vector<PortEvent> events_of(const std::string& script, const std::string& drawing) {
  testing::Rig rig(script);
  rig.open_drawing(drawing);
  rig.program->menu_loop();
  EXPECT_EQ(rig.keys->keys_left(), 0u) << script;
  return rig.port.events;
}

TEST(ResumedPause, LowersThePenOnlyForAMoveThatDraws) {
  const struct {
    const char* name;
    const char* drawing;
    const char* paused_after;  // the command the cancel test paused after
    std::vector<PortEvent> after_lift;  // what follows the pause's lift and its wait
  } cases[] = {
      {"a move that draws: the pen comes down for it", "PD;PA8,0;PU;", "PD;",
       {testing::out(0x04), testing::wait(18000), testing::out(0x07)}},
      {"PU: the pen stays up, PU's own command only", "PD;PA8,0;PU;PA8,8;", "PA8,0;",
       {testing::out(0x00), testing::wait(18000), testing::out(0x01)}},
      {"PD: the pen comes down by PD alone", "PD;PA8,0;PD;PA16,0;", "PA8,0;",
       {testing::out(0x04), testing::wait(18000), testing::out(0x07)}},
      {"a label: its first stroke starts pen up", "PD;PA8,0;LBA\x03;", "PA8,0;",
       {testing::out(0x01)}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string drawing = c.drawing;
    // The number of the command to pause after: its cancel test.
    const std::size_t end = drawing.find(c.paused_after) + std::strlen(c.paused_after);
    int command = 0;
    for (std::size_t at = 0; at < end; ++at) command += drawing[at] == ';';
    const std::vector<PortEvent> whole = events_of("SK", drawing);
    const std::vector<PortEvent> paused = events_of("S<@" + std::to_string(command) + "> xK", drawing);
    // The pause's lift: the first byte where the paused run differs.
    std::size_t at = 0;
    while (at < whole.size() && at < paused.size() && whole[at] == paused[at]) ++at;
    ASSERT_LT(at + 2, paused.size());
    EXPECT_EQ(paused[at].value & 0x04, 0) << "lifted";
    EXPECT_EQ(paused[at + 1], testing::wait(18000));
    ASSERT_GE(paused.size(), at + 2 + c.after_lift.size());
    EXPECT_EQ(std::vector<PortEvent>(paused.begin() + static_cast<long>(at) + 2,
                                     paused.begin() + static_cast<long>(at + 2 + c.after_lift.size())),
              c.after_lift);
    EXPECT_EQ(testing::pen_down_pulses(paused), testing::pen_down_pulses(whole));
    EXPECT_EQ(dabs(paused), 0) << "no dab where the pause was";
  }
}

// The house, paused after every command and continued each time: it is
// drawn as without the pauses, with no dab where a stroke ended.
TEST(ResumedPause, TheHouseGoneOnAfterEveryCommandLeavesNoDots) {
  std::ifstream in(std::string(XY4140_EXAMPLES) + "/house.hpg", std::ios::binary);
  const std::string drawing{std::istreambuf_iterator<char>(in), {}};
  // Its SP1 asks for the pen: p answers.
  const std::vector<PortEvent> whole = events_of("SpK", drawing);
  std::string script = "Sp";
  int commands = 0;
  for (const char c : drawing) commands += c == ';';
  for (int i = 0; i < commands; ++i) script += "<@1> x";
  const std::vector<PortEvent> paused = events_of(script + "K", drawing);
  EXPECT_EQ(testing::pen_down_pulses(paused), testing::pen_down_pulses(whole));
  EXPECT_EQ(dabs(whole), 0);
  EXPECT_EQ(dabs(paused), 0);
  EXPECT_GT(paused.size(), whole.size()) << "the pauses lifted the pen";
}

}  // namespace
}  // namespace xy
