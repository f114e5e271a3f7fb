// The command reader's framing, the parameter parser's separators and its
// numbers' values.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "fakes/rig.h"

namespace xy {
namespace {

using namespace std::string_literals;

// Every text the reader cuts from `bytes`; a text cut off by the end is not
// among them.
std::vector<std::string> texts_of(std::string_view bytes) {
  testing::Rig rig;
  rig.open_drawing(bytes);
  std::vector<std::string> texts;
  // The bound ends the test even if the reader keeps returning 0 without coming to the end of its
  // input.
  for (int guard = 0; guard < 1000; ++guard) {
    // Buffer and length are both reset before each read, so what is copied below comes from this
    // read alone.
    rig.state().cmd_buf[0] = '\0';
    rig.state().cmd_length = 0;
    // The loop leaves before the copy, so a text without its end is not returned: of "PA1,2;PD"
    // only "PA1,2;" is.
    if (rig.interpreter().read_command() != 0) break;
    texts.emplace_back(rig.state().cmd_buf.data());
  }
  return texts;
}

TEST(Reader, Framing) {
  struct Case {
    const char* name;
    std::string bytes;
    std::vector<std::string> texts;
  };
  // Each list is compared whole, so an extra or missing text fails too. After "LBA;B\x03" the
  // semicolon left behind the ETX comes out as a command of its own. The byte after L is kept raw
  // even outside a label, which is why "XL ;" keeps its space and "Xl ;" loses it. The NUL row
  // needs the s suffix: a plain literal would become a string that stops at the NUL.
  const Case cases[] = {
      {"spaces dropped", "PU 100 , 200 ;\r\n", {"PU100,200;"}},
      {"CR LF dropped between commands", "PA1,2;\r\nPD;\r\n", {"PA1,2;", "PD;"}},
      {"tabs kept", "PA\t1;", {"PA\t1;"}},
      {"missing final semicolon", "PA1,2;PD", {"PA1,2;"}},
      {"empty command", ";;", {";", ";"}},
      {"ESC runs to the colon", "\x1b.(;PA1:PU;", {"\x1b.(;PA1:", "PU;"}},
      {"FFh ends the input", "PA1,2;\xffPD;", {"PA1,2;"}},
      {"label runs to ETX, semicolon inside", "LBA;B\x03;PU;", {"LBA;B\x03", ";", "PU;"}},
      {"label keeps CR LF, spaces and FFh", "LB a\r\n\xff\x03", {"LB a\r\n\xff\x03"}},
      {"label cut off by the end", "PU;LBABC", {"PU;"}},
      {"byte after L stored as it came", "XL ;", {"XL ;"}},
      {"L then CR stored, the LF after it dropped", "XL\r\n;", {"XL\r;"}},
      {"L then semicolon ends the text", "XL;PU;", {"XL;", "PU;"}},
      {"L then FFh is stored, not the end", "XL\xff;PU;", {"XL\xff;", "PU;"}},
      {"only upper-case L starts the rule", "Xl ;", {"Xl;"}},
      {"lower-case lb is no label", "lb\x03;", {"lb\x03;"}},
      {"label after ESC waits for the colon", "\x1bLBx\x03;y:", {"\x1bLBx\x03;y:"}},
      {"NUL bytes are lost", "P\0A1;"s, {"PA1;"}},
      {"empty file", "", {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(texts_of(c.bytes), c.texts);
  }
}

TEST(Reader, TextBeyondTheBoundIsCutAndFlagged) {
  testing::Rig rig;
  // The first command is 5003 characters long with its semicolon, and the short one behind it
  // shows where the next read begins.
  const std::string long_command = "PD" + std::string(5000, '1') + ";PU;";
  rig.open_drawing(long_command);
  rig.state().cmd_buf[0] = '\0';
  ASSERT_EQ(rig.interpreter().read_command(), 0);
  EXPECT_TRUE(rig.state().cmd_too_long);
  // A cut text still counts as a command read (the call returned 0); the length stops exactly at
  // the capacity.
  EXPECT_EQ(rig.state().cmd_length, hpgl::xy4140::kCommandCapacity);
  rig.state().cmd_buf[0] = '\0';
  rig.state().cmd_length = 0;
  // The flag is reset by hand along with the text, as the first read left it set.
  rig.state().cmd_too_long = false;
  ASSERT_EQ(rig.interpreter().read_command(), 0);
  // This holds only if the read that cut the text also consumed the rest of it, up to the
  // semicolon; otherwise leftover 1s would come first.
  EXPECT_STREQ(rig.state().cmd_buf.data(), "PU;") << "the next command is read whole";
}

struct ParseCase {
  const char* name;
  const char* text;
  // The size is the count the parser must return, so an empty list means 0 parameters.
  std::vector<double> numbers;
};

TEST(Parser, Separators) {
  // One character ends a number, and the next field starts right behind it. In "PA10-5;" the minus
  // is that character, so 5 is positive; in "PA10,-5;" the comma is, so the minus is a sign.
  // "PA1e,2;" gives 1, then an empty field between e and the comma, then 2. The seven separators
  // of "inf,nan" make eight empty fields.
  const ParseCase cases[] = {
      {"comma", "PA100,200;", {100, 200}},
      {"any character separates", "PA10-5;", {10, 5}},
      {"sign after the separator", "PA10,-5;", {10, -5}},
      {"empty field is 0", "PA10,,20;", {10, 0, 20}},
      {"separator before the end adds 0", "PA10,;", {10, 0}},
      {"spaces around numbers", "PA 1 ,2 ;", {1, 2}},
      {"no numbers", "PA;", {}},
      {"decimal and exponent", "PA1.5e2,.25,-3.;", {150, 0.25, -3}},
      {"exponent without digits is a separator", "PA1e,2;", {1, 0, 2}},
      {"hexadecimal is not read", "PA0x10;", {0, 10}},
      {"no inf or nan: every letter a separator", "PAinf,nan;", {0, 0, 0, 0, 0, 0, 0, 0}},
      {"ends at the end of text too", "PA1,2", {1, 2}},
      {"colon text after ESC", "PA1,2:", {1, 2, 0}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    testing::Rig rig;
    // The text goes straight into the buffer, past the reader, so a row can end without a
    // semicolon: snprintf's closing NUL is then the end.
    std::snprintf(rig.state().cmd_buf.data(), rig.state().cmd_buf.size(), "%s", c.text);
    const int count = rig.interpreter().parse_params();
    // This must stop the test on a mismatch, as the loop below indexes the expected numbers by the
    // parser's count.
    ASSERT_EQ(count, static_cast<int>(c.numbers.size()));
    for (int i = 0; i < count; ++i) EXPECT_DOUBLE_EQ(rig.state().params[i], c.numbers[i]) << i;
  }
}

// The second parse writes only entry 0, so 2 and 4 remain from the first. Whoever reads the
// parameters has to go by the returned count.
TEST(Parser, LeavesStaleEntriesBehindTheCount) {
  testing::Rig rig;
  std::snprintf(rig.state().cmd_buf.data(), 64, "PA1,2,3,4;");
  rig.interpreter().parse_params();
  std::snprintf(rig.state().cmd_buf.data(), 64, "PA9;");
  EXPECT_EQ(rig.interpreter().parse_params(), 1);
  EXPECT_EQ(rig.state().params[0], 9);
  EXPECT_EQ(rig.state().params[1], 2);
  EXPECT_EQ(rig.state().params[3], 4);
}

TEST(Parser, HugeExponentIsInfinity) {
  testing::Rig rig;
  // The largest double is about 1.8e308 and the smallest denormal about 4.9e-324, so these
  // exponents lie past both ends.
  std::snprintf(rig.state().cmd_buf.data(), 64, "PA1e400,-1e400,1e-400;");
  ASSERT_EQ(rig.interpreter().parse_params(), 3);
  EXPECT_EQ(rig.state().params[0], HUGE_VAL);
  EXPECT_EQ(rig.state().params[1], -HUGE_VAL);
  EXPECT_EQ(rig.state().params[2], 0.0);
}

// The value a number text converts to, as its bits (so that -0 is not 0).
std::uint64_t bits_of(double value) {
  std::uint64_t bits;
  std::memcpy(&bits, &value, sizeof bits);
  return bits;
}

// Sends one number through the parser in a fresh rig, so no earlier entry can pass for the result.
// The count is checked with EXPECT because ASSERT's bare return does not compile in a function
// that returns a value.
double parsed(const std::string& number) {
  testing::Rig rig;
  std::snprintf(rig.state().cmd_buf.data(), rig.state().cmd_buf.size(), "PA%s;", number.c_str());
  EXPECT_EQ(rig.interpreter().parse_params(), 1) << number;
  return rig.state().params[0];
}

TEST(Parser, NumbersRoundCorrectly) {
  struct Case {
    const char* text;
    double value;
  };
  // 2e-324 is less than half the smallest denormal and so rounds to 0. The long row of leading
  // zeros checks that they do not use up the digits that count.
  const Case cases[] = {
      {"0.1", 0.1},
      {"-0", -0.0},
      {"+7.", 7.0},
      {"0.30000000000000004", 0.30000000000000004},
      {".000000000000001", 1e-15},
      {"999999999999999", 999999999999999.0},
      {"9007199254740993", 9007199254740992.0},  // the tie goes to the even neighbour
      {"123456789012345.6", 123456789012345.6},
      {"1.7976931348623157e308", 1.7976931348623157e308},
      {"4.9e-324", 4.9e-324},  // the smallest denormal
      {"2e-324", 0.0},
      {"1e-400", 0.0},
      {"-1e400", -HUGE_VAL},
      {"00000000000000000000000000012.5", 12.5},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(bits_of(parsed(c.text)), bits_of(c.value));
  }
}

// Over many number texts of every shape, the parser's values are strtod's
// to the bit.
TEST(Parser, NumbersAreStrtodsValues) {
  // The fixed seed makes a failing number come up again on the next run.
  std::mt19937_64 random(4140);
  const auto digits = [&](int count) {
    std::string text;
    for (int i = 0; i < count; ++i) text += static_cast<char>('0' + random() % 10);
    return text;
  };
  for (int trial = 0; trial < 20000; ++trial) {
    std::string number = random() % 3 == 0 ? "-" : random() % 5 == 0 ? "+" : "";
    // Odd trials have up to 7 digits on each side of the point, even ones up to 23, more than a
    // double can hold.
    const int whole = static_cast<int>(random() % (trial % 2 ? 8 : 24));
    const int fraction = static_cast<int>(random() % (trial % 2 ? 8 : 24));
    number += digits(whole);
    // With neither whole nor fraction digits one fraction digit is forced, as in ".7", so that the
    // text is a number at all.
    if (fraction > 0 || whole == 0) number += "." + digits(std::max(fraction, whole == 0 ? 1 : 0));
    if (random() % 4 == 0)
      number += (random() % 2 ? "e-" : "e") + std::to_string(random() % 400);
    SCOPED_TRACE(number);
    EXPECT_EQ(bits_of(parsed(number)), bits_of(std::strtod(number.c_str(), nullptr)));
  }
}

// The whole numbers the parser reads on its shortest way, and their
// neighbours that leave it: each value is strtod's to the bit, and each
// field ends where strtod's number does.
TEST(Parser, WholeNumbersKeepStrtodsValuesAtTheFastPathsEdges) {
  const char* const numbers[] = {"0",    "-0",   "007",      "123456789012345", "1234567890123456",
                                 "-999999999999999", "12e3", "12E-2", "12e", "5.", "5.5",
                                 "+7",   "65535", "-32768",   "99999999999999999999"};
  for (const char* number : numbers) {
    SCOPED_TRACE(number);
    // "12e,3;" reads as 12, an empty field between e and the comma, and 3: three values, with the
    // 3 at index 2 instead of 1.
    const bool exponent_without_digits = std::string(number).ends_with("e");
    testing::Rig rig;
    std::snprintf(rig.state().cmd_buf.data(), rig.state().cmd_buf.size(), "PA%s,3;", number);
    ASSERT_EQ(rig.interpreter().parse_params(), exponent_without_digits ? 3 : 2);
    EXPECT_EQ(bits_of(rig.state().params[0]), bits_of(std::strtod(number, nullptr)));
    EXPECT_EQ(rig.state().params[exponent_without_digits ? 2 : 1], 3.0) << "the next field";
  }
}

}  // namespace
}  // namespace xy
