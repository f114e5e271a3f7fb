// The key script: its syntax, the BIOS codes its keys give through the
// keyboard hook, keys waiting at a key test, and the hold form.

#include <gtest/gtest.h>

#include <variant>

#include "console/script_keys.h"
#include "input/key_script.h"

namespace xy {
namespace {

// The expectation does not stop the function, and std::get throws if the script was refused, so
// pass only scripts that parse.
console::ScriptKeys keys_of(std::string_view script) {
  auto parsed = input::parse_key_script(script);
  EXPECT_TRUE(std::holds_alternative<std::vector<input::ScriptKey>>(parsed)) << script;
  return console::ScriptKeys(std::get<std::vector<input::ScriptKey>>(parsed));
}

// The high byte is the scan code and the low byte the character: a is 0x1E with 0x61, and Alt+a
// keeps the scan code with a zero character. A doubled < types one <, and a hold read outside a
// hold loop gives a single code.
TEST(KeyScript, KeysGiveTheirBiosCodes) {
  const struct {
    const char* script;
    std::vector<std::uint16_t> codes;
  } cases[] = {
      {"aA", {0x1E61, 0x1E41}},
      {"<Ctrl+a><Alt+a><Alt+A>", {0x1E01, 0x1E00, 0x1E00}},
      {"<Esc><Enter><Bksp><Tab>", {0x011B, 0x1C0D, 0x0E08, 0x0F09}},
      {"<Up><Down><Left><Right><PgUp><PgDn>", {0x4800, 0x5000, 0x4B00, 0x4D00, 0x4900, 0x5100}},
      {"<<1!.", {0x333C, 0x0231, 0x0221, 0x342E}},
      {"zZ ", {0x2C7A, 0x2C5A, 0x3920}},
      {"*8", {0x092A, 0x0938}},  // the star of the typing rows, Shift+8
      {"<Up*3>k", {0x4800, 0x256B}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.script);
    auto keys = keys_of(c.script);
    std::vector<std::uint16_t> codes;
    // The end of the script is signalled by an exception, which is the only way out of the endless
    // loop.
    try {
      for (;;) codes.push_back(keys.read_key());
    } catch (const pc::KeysExhausted&) {
    }
    EXPECT_EQ(codes, c.codes);
  }
}

// Every printable character but '<' typed in a script comes back from the
// BIOS as itself: the script's keys and the BIOS's translation are one layout.
TEST(KeyScript, EveryPrintableCharacterTypesItself) {
  for (char c = 0x20; c <= 0x7E; ++c) {
    // A single < opens a named key, so it is not a whole script by itself.
    if (c == '<') continue;
    SCOPED_TRACE(::testing::Message() << "character " << c);
    auto keys = keys_of(std::string(1, c));
    EXPECT_EQ(keys.read_key() & 0xFF, static_cast<unsigned char>(c));
  }
}

// The cases cover an unclosed or unknown name, hold and test counts that are zero or no number, a
// wait mark with no key right after it, Ctrl with no key or two, and bytes outside printable
// ASCII.
TEST(KeyScript, Errors) {
  for (const char* script : {"<Up", "<Nope>", "<Up*0>", "<Up*x>", "<@0>a", "<@2>", "<@1><@2>a",
                             "<Ctrl+>", "<Ctrl+ab>", "\x01", "\xc3\xa9"}) {
    SCOPED_TRACE(script);
    auto parsed = input::parse_key_script(script);
    ASSERT_TRUE(std::holds_alternative<input::ScriptError>(parsed));
    EXPECT_FALSE(std::get<input::ScriptError>(parsed).message.empty());
  }
}

TEST(KeyScript, AHoldIsBoundedToAMillionPasses) {
  struct Case {
    const char* name;
    const char* script;
    int passes;  // 0: refused
  };
  const Case cases[] = {
      {"the longest hold", "<Up*1000000>", 1000000},
      {"one pass more", "<Up*1000001>", 0},
      {"23 bytes that would hold a key for hours", "<Up*2000000000>", 0},
      {"beyond int", "<Up*99999999999>", 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto parsed = input::parse_key_script(c.script);
    if (c.passes == 0) {
      ASSERT_TRUE(std::holds_alternative<input::ScriptError>(parsed));
      // The refusal must name the limit, even for a count too large for an int.
      EXPECT_NE(std::get<input::ScriptError>(parsed).message.find("1000000"), std::string::npos)
          << std::get<input::ScriptError>(parsed).message;
    } else {
      ASSERT_TRUE(std::holds_alternative<std::vector<input::ScriptKey>>(parsed));
      EXPECT_EQ(std::get<std::vector<input::ScriptKey>>(parsed).at(0).hold_passes, c.passes);
    }
  }
}

TEST(KeyScript, WaitingKeyComesAtTheNthTest) {
  auto keys = keys_of("S<@3>Z");
  EXPECT_EQ(keys.read_key(), 0x1F53);
  // The mark counts key tests made after S was taken: two answer no, and from the third on Z is
  // waiting until it is read.
  EXPECT_FALSE(keys.key_waiting());
  EXPECT_FALSE(keys.key_waiting());
  EXPECT_TRUE(keys.key_waiting());
  EXPECT_TRUE(keys.key_waiting()) << "it waits until it is taken";
  EXPECT_EQ(keys.read_key(), 0x2C5A);
  EXPECT_FALSE(keys.key_waiting());
  EXPECT_THROW(keys.read_key(), pc::KeysExhausted);
}

// A key without a mark stays hidden from key tests but is still there for the next read.
TEST(KeyScript, PlainKeysAreNotWaitingAtKeyTests) {
  auto keys = keys_of("SZ");
  keys.read_key();
  EXPECT_FALSE(keys.key_waiting());
  EXPECT_EQ(keys.read_key(), 0x2C5A);
}

TEST(KeyScript, HoldFormFeedsLastScan) {
  auto keys = keys_of("<Up*5>");
  // The order follows a hold loop: the hook is off for the read that takes the press, on while
  // scan codes are polled, then off again.
  keys.set_key_hold(false);
  EXPECT_EQ(keys.read_key(), 0x4800);
  keys.set_key_hold(true);
  // The press made the first pass; four more see the make code.
  for (int pass = 2; pass <= 5; ++pass) EXPECT_EQ(keys.last_scan(), 0x48) << pass;
  // A release is the make code with its top bit set, so 0x48 becomes 0xC8. It appears at the fifth
  // poll, because the read was the first of the five passes.
  EXPECT_EQ(keys.last_scan(), 0xC8) << "then the release";
  EXPECT_EQ(keys.last_scan(), 0xC8);
  keys.set_key_hold(false);
  EXPECT_FALSE(keys.key_waiting()) << "the swallowed repeats left nothing in the buffer";
}

TEST(KeyScript, TapIsReleasedBeforeTheFirstRead) {
  auto keys = keys_of("<Left>");
  keys.read_key();
  EXPECT_EQ(keys.last_scan(), 0xCB);
}

// With the hook never switched on, the count of 4 has no effect: the next read gives x, and the
// last scan is the release of x, 0x2D with the top bit set.
TEST(KeyScript, HoldOutsideAHoldLoopIsOnePress) {
  auto keys = keys_of("<Up*4>x");
  EXPECT_EQ(keys.read_key(), 0x4800);
  EXPECT_EQ(keys.read_key(), 0x2D78);
  EXPECT_EQ(keys.last_scan(), 0xAD);
}

}  // namespace
}  // namespace xy
