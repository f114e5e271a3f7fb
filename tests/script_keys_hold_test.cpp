// The key script's hold form as a hold loop sees it: <Key*N> is pressed when
// read, the next N-1 reads of last_scan see its make code, swallowed while
// key_hold is set, and its release comes before the read after them.

#include <gtest/gtest.h>

#include <vector>

#include "console/script_keys.h"
#include "input/key_script.h"

namespace xy {
namespace {

console::ScriptKeys script_keys(std::string_view text) {
  auto parsed = input::parse_key_script(text);
  if (auto* error = std::get_if<input::ScriptError>(&parsed)) ADD_FAILURE() << error->message;
  return console::ScriptKeys(std::get<std::vector<input::ScriptKey>>(parsed));
}

TEST(ScriptKeysHold, AHeldKeyLastsItsPassesThenReleases) {
  struct Case {
    const char* name;
    const char* script;
    std::uint16_t code;
    std::vector<std::uint8_t> scans;  // last_scan at each read, until it reads no more make code
  } const cases[] = {
      {"a tap is released before the first read", "<Up>x", 0x4800, {0xC8}},
      {"<Up*1> is a tap", "<Up*1>x", 0x4800, {0xC8}},
      {"<Up*2>", "<Up*2>x", 0x4800, {0x48, 0xC8}},
      {"<Up*5>: five passes in all", "<Up*5>x", 0x4800, {0x48, 0x48, 0x48, 0x48, 0xC8}},
      {"<PgDn*3>", "<PgDn*3>x", 0x5100, {0x51, 0x51, 0xD1}},
      {"a key of the main block", "<Enter*3>x", 0x1C0D, {0x1C, 0x1C, 0x9C}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    console::ScriptKeys keys = script_keys(c.script);
    EXPECT_EQ(keys.read_key(), c.code);
    keys.set_key_hold(true);
    std::vector<std::uint8_t> scans;
    for (std::size_t i = 0; i < c.scans.size(); ++i) scans.push_back(keys.last_scan());
    EXPECT_EQ(scans, c.scans);
    EXPECT_EQ(keys.last_scan(), c.scans.back()) << "a release stays the last byte";
    keys.set_key_hold(false);
    EXPECT_EQ(keys.read_key(), 0x2D78) << "no repeat was left in the key buffer";
  }
}

TEST(ScriptKeysHold, OutsideAHoldLoopAHeldKeyIsOnePress) {
  console::ScriptKeys keys = script_keys("<Up*5><Down*2>x");
  EXPECT_EQ(keys.read_key(), 0x4800);
  EXPECT_EQ(keys.read_key(), 0x5000);
  EXPECT_FALSE(keys.key_waiting());
  EXPECT_EQ(keys.read_key(), 0x2D78);
  EXPECT_THROW(keys.read_key(), pc::KeysExhausted);
}

}  // namespace
}  // namespace xy
