// The keyboard sources, pushed bytes and time: the escape sequences of a
// plain terminal, the kitty protocol's events, the Linux console's raw scan
// codes, and the BIOS codes every key the program reads comes out as.

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>

#include "fakes/recording_sink.h"
#include "pc/keys.h"
#include "terminal/console_keys.h"
#include "terminal/kitty_keys.h"
#include "terminal/plain_terminal_keys.h"

namespace xy {
namespace {

using namespace std::chrono_literals;
using terminal::KeyClock;
using testing::HookSink;
using testing::RecordingSink;

// Each test builds a keyboard source over a sink, pushes the bytes a terminal or console would
// send, and compares what reaches the sink. Time comes only from the arguments of push() and
// tick(), counted from kStart, so timeouts are exact and nothing sleeps. RecordingSink gives the
// scan codes as text and empties itself at each take(); HookSink gives the resulting BIOS codes
// instead. The plain terminal reports no releases, so its tests lean on tap, hold and linger
// times, while the kitty and console tests get their releases as input.
const KeyClock::time_point kStart{};

// The whole string arrives at one instant, and no tick() follows. A test that needs a timeout to
// run out must tick, or push again with a later time.
void push(terminal::KeySource& source, const std::string& bytes, KeyClock::time_point now = kStart) {
  for (char byte : bytes) source.push(static_cast<std::uint8_t>(byte), now);
}

// In `sent`, codes are hexadecimal, and a make's character follows it as 's when printable or as
// #0D when a control code. A break is the make plus 80h: 1F's is answered by 9F. `input` is built
// from a C string, so a 00h byte would cut a case short.
struct BytesCase {
  const char* name;
  std::string input;
  const char* sent;
};

// A modifier parameter is one more than its bits, with Shift 1 and Ctrl 4. So "1;5A" is Ctrl with
// Up, and 1D and 9D enclose the arrow's four bytes.
TEST(PlainTerminalKeys, SequencesAreTaps) {
  const BytesCase cases[] = {
      {"up, normal cursor mode", "\x1b[A", "E0 48 E0 C8"},
      {"up, application cursor mode", "\x1bOA", "E0 48 E0 C8"},
      {"down", "\x1b[B", "E0 50 E0 D0"},
      {"right, application mode", "\x1bOC", "E0 4D E0 CD"},
      {"left", "\x1b[D", "E0 4B E0 CB"},
      {"page up", "\x1b[5~", "E0 49 E0 C9"},
      {"page down", "\x1b[6~", "E0 51 E0 D1"},
      {"ctrl+up", "\x1b[1;5A", "1D E0 48 E0 C8 9D"},
      {"shift+page down", "\x1b[6;2~", "2A E0 51 E0 D1 AA"},
      {"F1 of the Linux console", "\x1b[[A", "3B BB"},
      {"F10", "\x1b[21~", "44 C4"},
      {"a letter", "s", "1F's 9F"},
      {"a capital: Shift around it", "S", "2A 1F'S 9F AA"},
      {"a shifted sign", "_", "2A 0C'_ 8C AA"},
      {"a star: Shift+8 of the typing rows", "*", "2A 09'* 89 AA"},
      {"Enter", "\r", "1C#0D 9C"},
      {"Backspace as DEL", "\x7f", "0E#08 8E"},
      {"Backspace as BS", "\b", "0E#08 8E"},
      {"Tab", "\t", "0F#09 8F"},
      {"Ctrl+A", "\x01", "1D 1E 9E 9D"},
      {"Alt+x (ESC x)", "\x1bx", "38 2D'x AD B8"},
      {"a character no PC key types", "\xc3\xa9", ""},
      {"an unknown sequence", "\x1b[200~", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // A new source for each case, because state carries over: the first two cases both give Up at
    // kStart, and a shared source would take the second for a repeat and send its make without the
    // break.
    RecordingSink sink;
    terminal::PlainTerminalKeys source(sink);
    push(source, c.input);
    EXPECT_EQ(sink.take(), c.sent);
    // Ctrl+A is a control byte as well, yet only Ctrl+C may count as a stop.
    EXPECT_EQ(sink.stops, 0);
  }
}

TEST(PlainTerminalKeys, LoneEscapeAfterTheTimeout) {
  RecordingSink sink;
  terminal::PlainTerminalKeys source(sink);
  push(source, "\x1b");
  // An ASSERT, since the next line dereferences the deadline and must not run when there is none.
  ASSERT_TRUE(source.deadline());
  EXPECT_EQ(*source.deadline(), kStart + 100ms);
  // The limit is inclusive: at 99 ms the Esc still waits for a possible sequence, at 100 ms it
  // goes out as a whole tap.
  source.tick(kStart + 99ms);
  EXPECT_EQ(sink.take(), "");
  source.tick(kStart + 100ms);
  EXPECT_EQ(sink.take(), "01#1B 81");
  EXPECT_FALSE(source.deadline());
}

TEST(PlainTerminalKeys, EscapeThenABracketInTimeIsASequence) {
  RecordingSink sink;
  terminal::PlainTerminalKeys source(sink);
  push(source, "\x1b", kStart);
  // 60 ms is within the 100 ms wait, so the bracket joins the Esc and no Esc key is sent.
  push(source, "[A", kStart + 60ms);
  EXPECT_EQ(sink.take(), "E0 48 E0 C8");
}

TEST(PlainTerminalKeys, EscapeTooLateBeforeABracketIsTheEscKey) {
  RecordingSink sink;
  terminal::PlainTerminalKeys source(sink);
  push(source, "\x1b", kStart);
  push(source, "k", kStart + 150ms);  // no tick came in between: the push sees the time
  // The overdue Esc goes out before the k is looked at. In time, the two bytes would have been
  // Alt+k, as ESC x is Alt+x above.
  EXPECT_EQ(sink.take(), "01#1B 81 25'k A5");
}

TEST(PlainTerminalKeys, EscEscIsTwoEscKeys) {
  RecordingSink sink;
  terminal::PlainTerminalKeys source(sink);
  push(source, "\x1b\x1b");
  // One second is past both the 100 ms wait of a lone Esc and the longest linger of 150 ms, so the
  // last break is out before take() looks.
  source.tick(kStart + 1s);
  // The second Esc within the hold window is the key held, let go at the
  // end of its linger.
  EXPECT_EQ(sink.take(), "01#1B 81 01#1B 81");
}

TEST(PlainTerminalKeys, CtrlCIsTheEmergencyStop) {
  RecordingSink sink;
  terminal::PlainTerminalKeys source(sink);
  // The byte is consumed whole: not even the Ctrl make 1D reaches the sink.
  push(source, "\x03");
  EXPECT_EQ(sink.stops, 1);
  EXPECT_EQ(sink.take(), "");
}

TEST(PlainTerminalKeys, CtrlCEndsAHoldFirst) {
  RecordingSink sink;
  terminal::PlainTerminalKeys source(sink);
  push(source, "\x1b[A", kStart);
  push(source, "\x1b[A", kStart + 400ms);
  // Drops the first tap and the make that began the hold, so the next take() shows only what
  // Ctrl+C caused.
  sink.take();
  // The hold would linger until 400 + 150 = 550 ms, so a break at 430 ms can come only from the
  // Ctrl+C.
  push(source, "\x03", kStart + 430ms);
  EXPECT_EQ(sink.take(), "E0 C8");
  EXPECT_EQ(sink.stops, 1);
}

TEST(PlainTerminalKeys, FocusOutEndsAHold) {
  RecordingSink sink;
  terminal::PlainTerminalKeys source(sink);
  push(source, "\x1b[B", kStart);
  push(source, "\x1b[B", kStart + 400ms);
  sink.take();
  // ESC [ O reports the loss of focus. The break comes at once, at 410 ms, without waiting for the
  // linger to end at 550 ms.
  push(source, "\x1b[O", kStart + 410ms);
  EXPECT_EQ(sink.take(), "E0 D0");
}

// The hold state machine of the plain terminal, on a clock the test moves.
class TapHoldTest : public ::testing::Test {
 protected:
  void event(int milliseconds) { hold.event(up, kStart + std::chrono::milliseconds(milliseconds)); }
  void tick(int milliseconds) { hold.tick(kStart + std::chrono::milliseconds(milliseconds)); }

  RecordingSink sink;
  // Declared after `sink`, which it is built on: members are initialised in this order and
  // destroyed in reverse.
  terminal::TapHold hold{sink};
  // The `true` marks an extended key, sent with E0 before both make and break; these keys carry no
  // character and no modifiers.
  const pc::KeyStroke up{pc::PcKey{0x48, true, std::nullopt}, {}};
  const pc::KeyStroke down{pc::PcKey{0x50, true, std::nullopt}, {}};
};

// Make and break go out together because no release will ever be reported. Nothing stays down, so
// there is no deadline to wait for.
TEST_F(TapHoldTest, AFirstEventIsATap) {
  event(0);
  EXPECT_EQ(sink.take(), "E0 48 E0 C8");
  EXPECT_FALSE(hold.holding());
  EXPECT_FALSE(hold.deadline());
}

TEST_F(TapHoldTest, AHeldKeyRunsUntilTheLingerOfItsLastRepeat) {
  event(0);                 // the press: one step
  EXPECT_EQ(sink.take(), "E0 48 E0 C8");
  event(500);               // the autorepeat delay is over: held
  EXPECT_EQ(sink.take(), "E0 48");
  ASSERT_TRUE(hold.deadline());
  EXPECT_EQ(*hold.deadline(), kStart + 650ms);  // no repeat interval known yet: 150 ms
  event(533);               // repeats every 33 ms: linger 99 ms
  event(566);
  event(600);               // 34 ms: linger 102 ms
  // Each repeat adds a make without a break, as a PC keyboard's typematic does.
  EXPECT_EQ(sink.take(), "E0 48 E0 48 E0 48");
  EXPECT_EQ(*hold.deadline(), kStart + 702ms);
  // The last event at 600 ms plus three intervals of 34 ms gives 702, so 701 must still be silent.
  tick(701);
  EXPECT_EQ(sink.take(), "");
  tick(702);
  EXPECT_EQ(sink.take(), "E0 C8");
  EXPECT_FALSE(hold.holding());
}

TEST_F(TapHoldTest, LingerIsClamped) {
  struct Case {
    const char* name;
    int interval;
    int linger;
  };
  const Case cases[] = {
      {"fast repeat: at least 60 ms", 10, 60},
      {"30 per second: three intervals", 33, 99},
      {"slow repeat: at most 150 ms", 80, 150},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    RecordingSink local;
    terminal::TapHold machine(local);
    // Three events are needed: the first is a tap, the second starts the hold, and the third gives
    // the first repeat interval.
    machine.event(up, kStart);
    machine.event(up, kStart + 300ms);
    machine.event(up, kStart + 300ms + std::chrono::milliseconds(c.interval));
    // The linger is three intervals kept within 60 to 150 ms: 3 × 10 = 30 becomes 60, 3 × 33 = 99
    // stays, 3 × 80 = 240 becomes 150.
    EXPECT_EQ(*machine.deadline(),
              kStart + 300ms + std::chrono::milliseconds(c.interval + c.linger));
  }
}

TEST_F(TapHoldTest, TwoTapsFarApartAreTwoTaps) {
  event(0);
  // One millisecond beyond the 700 ms window, so this is a fresh tap with its own break and not a
  // repeat.
  event(701);
  EXPECT_EQ(sink.take(), "E0 48 E0 C8 E0 48 E0 C8");
}

TEST_F(TapHoldTest, AnotherKeyEndsTheHold) {
  event(0);
  event(400);
  sink.take();
  // Up would linger until 550 ms. Its break must come before the other key's make, and Down, being
  // a first event, is only a tap.
  hold.event(down, kStart + 420ms);
  EXPECT_EQ(sink.take(), "E0 C8 E0 50 E0 D0");
}

TEST_F(TapHoldTest, ARepeatLateForTheLingerStartsTheHoldAgain) {
  event(0);
  event(400);
  tick(550);                // linger 150 ms: released
  EXPECT_EQ(sink.take(), "E0 48 E0 C8 E0 48 E0 C8");
  // The window runs from the last event at 400 ms, not from the release at 550, so a make comes
  // alone, without a tap's break.
  event(600);               // still within 700 ms of the last event: held again
  EXPECT_EQ(sink.take(), "E0 48");
  EXPECT_TRUE(hold.holding());
}

TEST_F(TapHoldTest, ModifiersAreHeldForTheHold) {
  // The second flag is Ctrl, as the 1D in the expected bytes shows.
  const pc::KeyStroke ctrl_up{up.key, pc::Modifiers{false, true, false}};
  hold.event(ctrl_up, kStart);
  hold.event(ctrl_up, kStart + 300ms);
  hold.tick(kStart + 1s);
  // The first half is the tap, the second the hold. Ctrl goes down before the arrow and comes up
  // after it, so the arrow is never seen without it.
  EXPECT_EQ(sink.take(), "1D E0 48 E0 C8 9D 1D E0 48 E0 C8 9D");
}

// No ticks are needed, as releases are events here. A key without one stays down: Esc alone gives
// 01 and no 81. Shift known only from the modifier parameter is pressed for the capital and stays
// down too, because the release event still carries it.
TEST(KittyKeys, PressRepeatRelease) {
  const BytesCase cases[] = {
      {"up pressed", "\x1b[1;1:1A", "E0 48"},
      {"up, no event type given: a press", "\x1b[A", "E0 48"},
      {"up repeated: the typematic make", "\x1b[1;1:1A\x1b[1;1:2A\x1b[1;1:2A", "E0 48 E0 48 E0 48"},
      {"up released", "\x1b[1;1:1A\x1b[1;1:3A", "E0 48 E0 C8"},
      {"page up pressed and released", "\x1b[5~\x1b[5;1:3~", "E0 49 E0 C9"},
      {"a letter with its text", "\x1b[97;;97u\x1b[97;1:3u", "1E'a 9E"},
      {"Enter", "\x1b[13u\x1b[13;1:3u", "1C#0D 9C"},
      {"Esc", "\x1b[27u", "01#1B"},
      {"shift held, then a capital", "\x1b[57441;2u\x1b[97:65;2;65u\x1b[97:65;2:3u\x1b[57441;1:3u",
       "2A 1E'A 9E AA"},
      {"a capital without the shift key's own events", "\x1b[97:65;2;65u\x1b[97:65;2:3u",
       "2A 1E'A 9E"},
      {"right ctrl", "\x1b[57448;5u\x1b[57448;1:3u", "E0 1D E0 9D"},
      {"keypad up is the keypad's key", "\x1b[57419u", "48"},
      {"Czech QWERTZ: Z at the US Y", "\x1b[122::121;;122u", "15'z"},
      {"focus out releases every key", "\x1b[1;1:1A\x1b[57442;5u\x1b[O", "E0 48 1D E0 C8 9D"},
      {"the query's reply is no key", "\x1b[?31u", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    RecordingSink sink;
    terminal::KittyKeys source(sink);
    push(source, c.input);
    EXPECT_EQ(sink.take(), c.sent);
  }
}

TEST(KittyKeys, CtrlCIsTheEmergencyStop) {
  RecordingSink sink;
  terminal::KittyKeys source(sink);
  // Character 99 is c, and 5 is Ctrl. Both come in one event, so the stop is recognised before any
  // Ctrl make is sent.
  push(source, "\x1b[99;5u");
  EXPECT_EQ(sink.stops, 1);
  EXPECT_EQ(sink.take(), "");
}

TEST(ConsoleKeys, ScanCodesPassAsTheyCome) {
  // The tables are indexed by make code. An entry left unset adds no character, so Enter passes as
  // a bare 1C.
  terminal::ConsoleKeymap czech;
  czech.plain[0x15] = 'z';   // QWERTZ: the key at the US Y types z
  czech.plain[0x2C] = 'y';
  czech.shifted[0x15] = 'Z';
  czech.plain[0x2E] = 'c';
  const BytesCase cases[] = {
      {"up pressed and released", "\xe0\x48\xe0\xc8", "E0 48 E0 C8"},
      {"the keymap's character", "\x15\x95", "15'z 95"},
      {"with shift", "\x2a\x15\x95\xaa", "2A 15'Z 95 AA"},
      {"a key the keymap has nothing for", "\x1c\x9c", "1C 9C"},
      {"pause", "\xe1\x1d\x45\xe1\x9d\xc5", "E1 1D 45 E1 9D C5"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    RecordingSink sink;
    // The source tracks Shift itself to choose the table: 15 gives z, but Z while 2A is down. The
    // null switcher means no console switching.
    terminal::ConsoleKeys source(sink, czech, nullptr);
    push(source, c.input);
    EXPECT_EQ(sink.take(), c.sent);
  }
}

class RecordingSwitcher : public terminal::ConsoleSwitcher {
 public:
  void switch_to(int number) override { switched_to = number; }
  // Stays 0 until a switch is asked for.
  int switched_to = 0;
};

TEST(ConsoleKeys, AltFunctionKeySwitchesConsolesReleasingEveryKey) {
  RecordingSink sink;
  RecordingSwitcher switcher;
  terminal::ConsoleKeys source(sink, terminal::ConsoleKeymap{}, &switcher);
  // F1 is 3B, so 3D is F3 and asks for console 3. The function key's own code is not passed on;
  // the breaks of Alt and Up follow instead, plain keys before extended ones.
  push(source, "\xe0\x48\x38\x3d");  // up held, Alt+F3
  EXPECT_EQ(switcher.switched_to, 3);
  EXPECT_EQ(sink.take(), "E0 48 38 B8 E0 C8");
}

// Whatever bytes came, release_all() sends the breaks of what the BIOS
// holds down, and never a prefix in place of a break.
TEST(ConsoleKeys, ReleaseAllReleasesWhatTheBiosHoldsDown) {
  // In the last case a bare 9E would complete the pending E0 as an extended key and leave 1E down.
  // AA ends the prefix first, since E0 AA is only a fake shift's break.
  const BytesCase cases[] = {
      {"a key and an extended key down", "\x1e\xe0\x48", "1E E0 48 | 9E E0 C8"},
      {"a Pause cut off after its Ctrl", "\xe1\x1d", "E1 1D | 9D"},
      {"a whole Pause leaves nothing down", "\xe1\x1d\x45\xe1\x9d\xc5",
       "E1 1D 45 E1 9D C5 | "},
      {"an E1h uses up the E0h before it", "\xe0\xe1\x1d\x45\x48", "E0 E1 1D 45 48 | 9D C5 C8"},
      {"60h and 61h are no keys: their breaks would be the prefixes", "\x60\x61\x1e",
       "60 61 1E | 9E"},
      {"the fake shifts of the cursor block are no keys", "\xe0\x2a\xe0\x48",
       "E0 2A E0 48 | E0 C8"},
      {"an E0h without its byte yet is ended first", "\x1e\xe0", "1E E0 | AA 9E"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    RecordingSink sink;
    terminal::ConsoleKeys source(sink, terminal::ConsoleKeymap{}, nullptr);
    push(source, c.input);
    // Taken before release_all(), so that the bytes passed through and the breaks it adds stand
    // apart around the bar.
    const std::string passed = sink.take();
    source.release_all();
    EXPECT_EQ(passed + " | " + sink.take(), c.sent);
  }
}

TEST(ConsoleKeys, CtrlCIsTheEmergencyStop) {
  RecordingSink sink;
  terminal::ConsoleKeys source(sink, terminal::ConsoleKeymap{}, nullptr);
  // Ctrl arrives as a byte of its own, so 1D is already out when 2E completes the chord; only the
  // 2E is withheld. The keymap is empty, so the chord is known by its scan codes.
  push(source, "\x1d\x2e");
  EXPECT_EQ(sink.stops, 1);
  EXPECT_EQ(sink.take(), "1D");
}

// Every key the program reads, as each source gives it to the BIOS.
struct BiosCase {
  const char* name;
  // Scan code in the high byte, character in the low one: 1769h is key 17h with 69h, i. Arrows and
  // Alt+A have a zero low byte.
  std::uint16_t code;
  std::string plain, kitty, console;
};

TEST(KeyboardSources, BiosCodesOfTheProgramsKeys) {
  // The literal for Alt+A is split in two because a hex escape takes every hex digit after it, and
  // the a would become part of the number.
  const BiosCase cases[] = {
      {"i", 0x1769, "i", "\x1b[105u", "\x17\x97"},
      {"I", 0x1749, "I", "\x1b[105:73;2;73u", "\x2a\x17\x97\xaa"},
      {"j", 0x246A, "j", "\x1b[106u", "\x24\xa4"},
      {"J", 0x244A, "J", "\x1b[106:74;2;74u", "\x2a\x24\xa4\xaa"},
      {"s", 0x1F73, "s", "\x1b[115u", "\x1f\x9f"},
      {"S", 0x1F53, "S", "\x1b[115:83;2;83u", "\x2a\x1f\x9f\xaa"},
      {"z", 0x2C7A, "z", "\x1b[122u", "\x2c\xac"},
      {"Z", 0x2C5A, "Z", "\x1b[122:90;2;90u", "\x2a\x2c\xac\xaa"},
      {"r", 0x1372, "r", "\x1b[114u", "\x13\x93"},
      {"R", 0x1352, "R", "\x1b[114:82;2;82u", "\x2a\x13\x93\xaa"},
      {"t", 0x1474, "t", "\x1b[116u", "\x14\x94"},
      {"T", 0x1454, "T", "\x1b[116:84;2;84u", "\x2a\x14\x94\xaa"},
      {"k", 0x256B, "k", "\x1b[107u", "\x25\xa5"},
      {"K", 0x254B, "K", "\x1b[107:75;2;75u", "\x2a\x25\xa5\xaa"},
      {"a", 0x1E61, "a", "\x1b[97u", "\x1e\x9e"},
      {"A", 0x1E41, "A", "\x1b[97:65;2;65u", "\x2a\x1e\x9e\xaa"},
      {"Ctrl+A", 0x1E01, "\x01", "\x1b[97;5u", "\x1d\x1e\x9e\x9d"},
      {"Alt+A", 0x1E00, "\x1b" "a", "\x1b[97;3u", "\x38\x1e\x9e\xb8"},
      {"Esc", 0x011B, "\x1b", "\x1b[27u", "\x01\x81"},
      {"Enter", 0x1C0D, "\r", "\x1b[13u", "\x1c\x9c"},
      {"Backspace", 0x0E08, "\x7f", "\x1b[127u", "\x0e\x8e"},
      {"Up", 0x4800, "\x1b[A", "\x1b[A", "\xe0\x48\xe0\xc8"},
      {"Down", 0x5000, "\x1b[B", "\x1b[B", "\xe0\x50\xe0\xd0"},
      {"Left", 0x4B00, "\x1b[D", "\x1b[D", "\xe0\x4b\xe0\xcb"},
      {"Right", 0x4D00, "\x1b[C", "\x1b[C", "\xe0\x4d\xe0\xcd"},
      {"PgUp", 0x4900, "\x1b[5~", "\x1b[5~", "\xe0\x49\xe0\xc9"},
      {"PgDn", 0x5100, "\x1b[6~", "\x1b[6~", "\xe0\x51\xe0\xd1"},
      {"a dot in a file name", 0x342E, ".", "\x1b[46u", "\x34\xb4"},
      {"a digit", 0x0635, "5", "\x1b[53u", "\x06\x86"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    {
      SCOPED_TRACE("plain terminal");
      HookSink sink;
      terminal::PlainTerminalKeys source(sink);
      push(source, c.plain);
      // Needed for the Esc row, where the lone byte is held back until its wait is over.
      source.tick(kStart + 1s);
      // Comparing the whole list also proves that breaks and the Shift, Ctrl and Alt makes put no
      // code of their own in the buffer.
      EXPECT_EQ(sink.codes(), std::vector<std::uint16_t>{c.code});
    }
    {
      SCOPED_TRACE("kitty");
      HookSink sink;
      terminal::KittyKeys source(sink);
      push(source, c.kitty);
      EXPECT_EQ(sink.codes(), std::vector<std::uint16_t>{c.code});
    }
    {
      SCOPED_TRACE("Linux console");
      HookSink sink;
      // With an empty keymap the source adds no characters, so they must come from the scan codes
      // and the shift state: 2A then 17 gives 1749h.
      terminal::ConsoleKeys source(sink, terminal::ConsoleKeymap{}, nullptr);
      push(source, c.console);
      EXPECT_EQ(sink.codes(), std::vector<std::uint16_t>{c.code});
    }
  }
}

TEST(KeyboardSources, ModifiersFollowSwallowedKeys) {
  // Ctrl pressed and released while key_hold swallows: no Ctrl sticks.
  HookSink sink;
  terminal::PlainTerminalKeys source(sink);
  sink.hook.key_hold.store(1);
  push(source, "\x01");
  sink.hook.key_hold.store(0);
  // Were the swallowed Ctrl still counted as down, this would come out as 1E01h, Ctrl+A, instead
  // of 1E61h.
  push(source, "a", kStart + 1s);
  EXPECT_EQ(sink.codes(), std::vector<std::uint16_t>{0x1E61});
}

TEST(KeyCodes, UpperCharacterMakesOnlyLettersCapitals) {
  const struct {
    const char* name;
    std::uint16_t code;
    char character;
  } cases[] = {
      {"a", 0x1E61, 'A'},          {"z", 0x2C7A, 'Z'},
      {"a capital stays", 0x2C5A, 'Z'}, {"a digit stays", 0x0231, '1'},
      {"the character before a", 0x2960, '`'}, {"the character after z", 0x1A7B, '{'},
      {"an arrow has none", pc::key::kUp, 0}, {"Esc", pc::key::kEscape, 0x1B},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The character is the code's low byte, and only 61h to 7Ah lose 20h: 61h becomes 41h. The
    // neighbours 60h and 7Bh guard both ends of that range.
    EXPECT_EQ(pc::upper_character(c.code), c.character);
  }
}

}  // namespace
}  // namespace xy
