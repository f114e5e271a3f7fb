// The BIOS keyboard buffer: keys typed while the main flow reads none wait
// in it, in order, up to what the PC's buffer held.

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "pc/bios_keyboard.h"

namespace xy {
namespace {

// Scan codes of the top row of letters, Q to P, and of A to G.
constexpr std::uint8_t kLetters[] = {0x10, 0x11, 0x12, 0x13, 0x14, 0x15, 0x16, 0x17, 0x18,
                                     0x19, 0x1E, 0x1F, 0x20, 0x21, 0x22, 0x23};
constexpr char kCharacters[] = "qwertyuiopasdfgh";

void type(pc::BiosKeyboard& keyboard, std::uint8_t make) {
  keyboard.interrupt(make, false);
  keyboard.interrupt(make | 0x80, false);
}

std::vector<char> read_all(pc::BiosKeyboard& keyboard) {
  std::vector<char> read;
  while (const auto code = keyboard.pop()) read.push_back(static_cast<char>(*code & 0xFF));
  return read;
}

TEST(BiosKeyboard, TheBufferHoldsFifteenKeysAndDropsTheSixteenth) {
  pc::BiosKeyboard keyboard;
  for (const std::uint8_t make : kLetters) type(keyboard, make);
  const std::vector<char> read = read_all(keyboard);
  EXPECT_EQ(std::string(read.begin(), read.end()), std::string(kCharacters, 15));
}

TEST(BiosKeyboard, AKeyTakenMakesRoomForOneMore) {
  pc::BiosKeyboard keyboard;
  for (int i = 0; i < 15; ++i) type(keyboard, kLetters[i]);
  ASSERT_EQ(keyboard.pop(), std::uint16_t{0x1071});  // Q
  type(keyboard, kLetters[15]);                      // H: room again
  type(keyboard, kLetters[0]);                       // Q: full once more
  const std::vector<char> read = read_all(keyboard);
  EXPECT_EQ(std::string(read.begin(), read.end()), std::string(kCharacters + 1, 15));
}

}  // namespace
}  // namespace xy
