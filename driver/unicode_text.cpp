/*
 * Turns characters beyond ASCII into codes the stroke font can draw, and rebuilds such characters
 * from UTF-8 bytes. The two halves meet at a code point: Utf8Decoder delivers one after its last
 * byte, and font_codes_of looks it up in a sorted table by binary search. The lookup keeps no
 * state, while the decoder carries a half-built character from one call to the next, so each byte
 * stream needs its own decoder and its bytes in order. Utf8Check runs a decoder of its own over a
 * text and keeps only two flags, not the characters.
 */
#include "driver/unicode_text.h"

#include <algorithm>
#include <iterator>

namespace xy::driver {
namespace {

// The signs are written in the table as octal escapes, so "\033" is 3 * 8 + 3 = 27, the degree.
// The string's closing zero marks its end, which is why code 0 can't be a replacement, and an
// empty string means the character is drawn as nothing.
struct Replacement {
  char32_t character;
  const char* codes;  // the font's codes: ASCII, or its signs 16 to 31 (the degree is 27)
};

// Latin-1, the Latin extensions (each letter as its base letter, as
// Unicode's compatibility decomposition has it, the few without one
// spelled out: Æ AE, Ł L, ß ss, Þ Th), typographic punctuation and the
// signs the font has (16 square, 17 circle, 18 triangle, 19 diamond, 20
// cross, 21 triangle down, 22 star, 23 to 26 arrows down, up, right, left,
// 27 degree, 28 plus-minus, 29 not equal, 30 less-equal, 31 more-equal).
// Sorted by character.
constexpr Replacement kReplacements[] = {
    {0x00A0, " "}, {0x00A1, "!"}, {0x00A2, "c"}, {0x00A3, "L"}, {0x00A4, "o"}, {0x00A5, "Y"},
    {0x00A6, "|"}, {0x00A7, "S"}, {0x00A8, "\""}, {0x00A9, "(C)"}, {0x00AA, "a"}, {0x00AB, "<<"},
    {0x00AD, "-"}, {0x00AE, "(R)"}, {0x00AF, "-"}, {0x00B0, "\033"}, {0x00B1, "\034"},
    {0x00B2, "2"}, {0x00B3, "3"}, {0x00B4, "'"}, {0x00B5, "u"}, {0x00B6, "P"}, {0x00B7, "."},
    {0x00B8, ","}, {0x00B9, "1"}, {0x00BA, "o"}, {0x00BB, ">>"}, {0x00BC, "1/4"}, {0x00BD, "1/2"},
    {0x00BE, "3/4"}, {0x00BF, "?"}, {0x00C0, "A"}, {0x00C1, "A"}, {0x00C2, "A"}, {0x00C3, "A"},
    {0x00C4, "A"}, {0x00C5, "A"}, {0x00C6, "AE"}, {0x00C7, "C"}, {0x00C8, "E"}, {0x00C9, "E"},
    {0x00CA, "E"}, {0x00CB, "E"}, {0x00CC, "I"}, {0x00CD, "I"}, {0x00CE, "I"}, {0x00CF, "I"},
    {0x00D0, "D"}, {0x00D1, "N"}, {0x00D2, "O"}, {0x00D3, "O"}, {0x00D4, "O"}, {0x00D5, "O"},
    {0x00D6, "O"}, {0x00D7, "x"}, {0x00D8, "O"}, {0x00D9, "U"}, {0x00DA, "U"}, {0x00DB, "U"},
    {0x00DC, "U"}, {0x00DD, "Y"}, {0x00DE, "Th"}, {0x00DF, "ss"}, {0x00E0, "a"}, {0x00E1, "a"},
    {0x00E2, "a"}, {0x00E3, "a"}, {0x00E4, "a"}, {0x00E5, "a"}, {0x00E6, "ae"}, {0x00E7, "c"},
    {0x00E8, "e"}, {0x00E9, "e"}, {0x00EA, "e"}, {0x00EB, "e"}, {0x00EC, "i"}, {0x00ED, "i"},
    {0x00EE, "i"}, {0x00EF, "i"}, {0x00F0, "d"}, {0x00F1, "n"}, {0x00F2, "o"}, {0x00F3, "o"},
    {0x00F4, "o"}, {0x00F5, "o"}, {0x00F6, "o"}, {0x00F7, ":"}, {0x00F8, "o"}, {0x00F9, "u"},
    {0x00FA, "u"}, {0x00FB, "u"}, {0x00FC, "u"}, {0x00FD, "y"}, {0x00FE, "th"}, {0x00FF, "y"},
    {0x0100, "A"}, {0x0101, "a"}, {0x0102, "A"}, {0x0103, "a"}, {0x0104, "A"}, {0x0105, "a"},
    {0x0106, "C"}, {0x0107, "c"}, {0x0108, "C"}, {0x0109, "c"}, {0x010A, "C"}, {0x010B, "c"},
    {0x010C, "C"}, {0x010D, "c"}, {0x010E, "D"}, {0x010F, "d"}, {0x0110, "D"}, {0x0111, "d"},
    {0x0112, "E"}, {0x0113, "e"}, {0x0114, "E"}, {0x0115, "e"}, {0x0116, "E"}, {0x0117, "e"},
    {0x0118, "E"}, {0x0119, "e"}, {0x011A, "E"}, {0x011B, "e"}, {0x011C, "G"}, {0x011D, "g"},
    {0x011E, "G"}, {0x011F, "g"}, {0x0120, "G"}, {0x0121, "g"}, {0x0122, "G"}, {0x0123, "g"},
    {0x0124, "H"}, {0x0125, "h"}, {0x0126, "H"}, {0x0127, "h"}, {0x0128, "I"}, {0x0129, "i"},
    {0x012A, "I"}, {0x012B, "i"}, {0x012C, "I"}, {0x012D, "i"}, {0x012E, "I"}, {0x012F, "i"},
    {0x0130, "I"}, {0x0131, "i"}, {0x0132, "IJ"}, {0x0133, "ij"}, {0x0134, "J"}, {0x0135, "j"},
    {0x0136, "K"}, {0x0137, "k"}, {0x0138, "k"}, {0x0139, "L"}, {0x013A, "l"}, {0x013B, "L"},
    {0x013C, "l"}, {0x013D, "L"}, {0x013E, "l"}, {0x013F, "L"}, {0x0140, "l"}, {0x0141, "L"},
    {0x0142, "l"}, {0x0143, "N"}, {0x0144, "n"}, {0x0145, "N"}, {0x0146, "n"}, {0x0147, "N"},
    {0x0148, "n"}, {0x0149, "'n"}, {0x014A, "N"}, {0x014B, "n"}, {0x014C, "O"}, {0x014D, "o"},
    {0x014E, "O"}, {0x014F, "o"}, {0x0150, "O"}, {0x0151, "o"}, {0x0152, "OE"}, {0x0153, "oe"},
    {0x0154, "R"}, {0x0155, "r"}, {0x0156, "R"}, {0x0157, "r"}, {0x0158, "R"}, {0x0159, "r"},
    {0x015A, "S"}, {0x015B, "s"}, {0x015C, "S"}, {0x015D, "s"}, {0x015E, "S"}, {0x015F, "s"},
    {0x0160, "S"}, {0x0161, "s"}, {0x0162, "T"}, {0x0163, "t"}, {0x0164, "T"}, {0x0165, "t"},
    {0x0166, "T"}, {0x0167, "t"}, {0x0168, "U"}, {0x0169, "u"}, {0x016A, "U"}, {0x016B, "u"},
    {0x016C, "U"}, {0x016D, "u"}, {0x016E, "U"}, {0x016F, "u"}, {0x0170, "U"}, {0x0171, "u"},
    {0x0172, "U"}, {0x0173, "u"}, {0x0174, "W"}, {0x0175, "w"}, {0x0176, "Y"}, {0x0177, "y"},
    {0x0178, "Y"}, {0x0179, "Z"}, {0x017A, "z"}, {0x017B, "Z"}, {0x017C, "z"}, {0x017D, "Z"},
    {0x017E, "z"}, {0x017F, "s"}, {0x0192, "f"}, {0x01A0, "O"}, {0x01A1, "o"}, {0x01AF, "U"},
    {0x01B0, "u"}, {0x01C4, "DZ"}, {0x01C5, "Dz"}, {0x01C6, "dz"}, {0x01C7, "LJ"}, {0x01C8, "Lj"},
    {0x01C9, "lj"}, {0x01CA, "NJ"}, {0x01CB, "Nj"}, {0x01CC, "nj"}, {0x01CD, "A"}, {0x01CE, "a"},
    {0x01CF, "I"}, {0x01D0, "i"}, {0x01D1, "O"}, {0x01D2, "o"}, {0x01D3, "U"}, {0x01D4, "u"},
    {0x01D5, "U"}, {0x01D6, "u"}, {0x01D7, "U"}, {0x01D8, "u"}, {0x01D9, "U"}, {0x01DA, "u"},
    {0x01DB, "U"}, {0x01DC, "u"}, {0x01DE, "A"}, {0x01DF, "a"}, {0x01E0, "A"}, {0x01E1, "a"},
    {0x01E6, "G"}, {0x01E7, "g"}, {0x01E8, "K"}, {0x01E9, "k"}, {0x01EA, "O"}, {0x01EB, "o"},
    {0x01EC, "O"}, {0x01ED, "o"}, {0x01F0, "j"}, {0x01F1, "DZ"}, {0x01F2, "Dz"}, {0x01F3, "dz"},
    {0x01F4, "G"}, {0x01F5, "g"}, {0x01F8, "N"}, {0x01F9, "n"}, {0x01FA, "A"}, {0x01FB, "a"},
    {0x0200, "A"}, {0x0201, "a"}, {0x0202, "A"}, {0x0203, "a"}, {0x0204, "E"}, {0x0205, "e"},
    {0x0206, "E"}, {0x0207, "e"}, {0x0208, "I"}, {0x0209, "i"}, {0x020A, "I"}, {0x020B, "i"},
    {0x020C, "O"}, {0x020D, "o"}, {0x020E, "O"}, {0x020F, "o"}, {0x0210, "R"}, {0x0211, "r"},
    {0x0212, "R"}, {0x0213, "r"}, {0x0214, "U"}, {0x0215, "u"}, {0x0216, "U"}, {0x0217, "u"},
    {0x0218, "S"}, {0x0219, "s"}, {0x021A, "T"}, {0x021B, "t"}, {0x021E, "H"}, {0x021F, "h"},
    {0x0226, "A"}, {0x0227, "a"}, {0x0228, "E"}, {0x0229, "e"}, {0x022A, "O"}, {0x022B, "o"},
    {0x022C, "O"}, {0x022D, "o"}, {0x022E, "O"}, {0x022F, "o"}, {0x0230, "O"}, {0x0231, "o"},
    {0x0232, "Y"}, {0x0233, "y"}, {0x03BC, "u"}, {0x2002, " "}, {0x2003, " "}, {0x2004, " "},
    {0x2005, " "}, {0x2006, " "}, {0x2007, " "}, {0x2008, " "}, {0x2009, " "}, {0x200A, " "},
    {0x200B, ""}, {0x200C, ""}, {0x200D, ""}, {0x2010, "-"}, {0x2011, "-"}, {0x2012, "-"},
    {0x2013, "-"}, {0x2014, "-"}, {0x2015, "-"}, {0x2018, "'"}, {0x2019, "'"}, {0x201A, ","},
    {0x201B, "'"}, {0x201C, "\""}, {0x201D, "\""}, {0x201E, "\""}, {0x201F, "\""}, {0x2022, "*"},
    {0x2026, "..."}, {0x202F, " "}, {0x2032, "'"}, {0x2033, "\""}, {0x2039, "<"}, {0x203A, ">"},
    {0x2044, "/"}, {0x2060, ""}, {0x20A4, "L"}, {0x20AC, "EUR"}, {0x2122, "TM"}, {0x2190, "\032"},
    {0x2191, "\030"}, {0x2192, "\031"}, {0x2193, "\027"}, {0x2212, "-"}, {0x2260, "\035"},
    {0x2264, "\036"}, {0x2265, "\037"}, {0x25A0, "\020"}, {0x25A1, "\020"}, {0x25B2, "\022"},
    {0x25B3, "\022"}, {0x25BC, "\025"}, {0x25BD, "\025"}, {0x25C6, "\023"}, {0x25C7, "\023"},
    {0x25CB, "\021"}, {0x25CF, "\021"}, {0x2605, "\026"}, {0x2606, "\026"}, {0x2715, "\024"},
    {0x2716, "\024"}, {0xFEFF, ""},
};

// Compares neighbours strictly, so a character entered twice fails as well as one out of order.
constexpr bool sorted() {
  for (std::size_t i = 1; i < std::size(kReplacements); ++i)
    if (kReplacements[i - 1].character >= kReplacements[i].character) return false;
  return true;
}
// The binary search in font_codes_of relies on this order. An entry added in the wrong place stops
// the build here instead of making some characters come out as the box.
static_assert(sorted(), "the replacements must be sorted by character");

// One block of accents, tested as a range so that its marks need no table entries.
bool combining_mark(char32_t c) { return c >= 0x0300 && c <= 0x036F; }

}  // namespace

// A letter followed by a separate accent comes out like the precomposed one: e and then U+0301
// gives the e and no further codes, just as U+00E9 gives "e".
FontCodes font_codes_of(char32_t character) {
  FontCodes result;
  if (combining_mark(character)) return result;  // its base letter is drawn already
  const auto* end = std::end(kReplacements);
  // Finds the first entry not below the character, which is the entry itself only if the table has
  // it.
  const auto* found = std::lower_bound(std::begin(kReplacements), end, character,
                                       [](const Replacement& r, char32_t c) { return r.character < c; });
  // The test for the end must come first, since there is no entry to read there. U+00AC, for
  // example, lands on the entry of U+00AD, differs from it and becomes the box; U+0080 to U+009F
  // land on U+00A0 and do the same.
  if (found == end || found->character != character) {
    result.codes[0] = kBoxCode;
    result.count = 1;
    return result;
  }
  // An entry may hold at most three codes, the room in FontCodes; the bound drops anything longer.
  // An empty entry such as U+200B leaves the count at 0.
  for (const char* code = found->codes; *code != '\0' && result.count < result.codes.size(); ++code)
    result.codes[result.count++] = static_cast<std::uint8_t>(*code);
  return result;
}

// The count of missing bytes is the whole state: above 0 the byte must continue a character, at 0
// it must start one. The caller's character is written only when kCharacter is returned. C3h A9h,
// for example, gives kPartial with 3 kept, then 3 * 64 + 29h = E9h.
Utf8Step Utf8Decoder::push(std::uint8_t byte, char32_t& character) {
  if (missing_ > 0) {
    // Continuation bytes have the top bits 10. Clearing the count makes the next byte count as a
    // start.
    if ((byte & 0xC0) != 0x80) {
      missing_ = 0;
      return Utf8Step::kMalformed;
    }
    // Each continuation byte adds six bits below those gathered so far.
    partial_ = partial_ << 6 | (byte & 0x3F);
    if (--missing_ > 0) return Utf8Step::kPartial;
    const bool surrogate = partial_ >= 0xD800 && partial_ <= 0xDFFF;
    // These checks need the whole value. C0h AFh makes 2Fh, below the least 80h for two bytes, and
    // F5h 80h 80h 80h makes 140000h, above the last code point. The count is already 0 here, so
    // the decoder is ready for a new start.
    if (partial_ < least_ || surrogate || partial_ > 0x10FFFF) return Utf8Step::kMalformed;
    character = partial_;
    return Utf8Step::kCharacter;
  }
  if (byte < 0x80) {
    character = byte;
    return Utf8Step::kCharacter;
  }
  // The start byte's leading ones give the sequence's length, and the bits after them are the top
  // of the character. The smallest value allowed for that length is kept for the check at the last
  // byte.
  if ((byte & 0xE0) == 0xC0) {
    partial_ = byte & 0x1F;
    missing_ = 1;
    least_ = 0x80;
  } else if ((byte & 0xF0) == 0xE0) {
    partial_ = byte & 0x0F;
    missing_ = 2;
    least_ = 0x800;
  } else if ((byte & 0xF8) == 0xF0) {
    partial_ = byte & 0x07;
    missing_ = 3;
    least_ = 0x10000;
  } else {
    return Utf8Step::kMalformed;  // a continuation byte with no start, or F8h and above
  }
  return Utf8Step::kPartial;
}

void Utf8Check::push(std::uint8_t byte) {
  // One malformed sequence settles the answer for the whole text, so later bytes are not decoded.
  if (!valid_) return;
  char32_t character;
  // The character has no value until the decoder reports kCharacter, so only that case may read
  // it.
  switch (decoder_.push(byte, character)) {
    case Utf8Step::kMalformed: valid_ = false; break;
    // Once set, the flag stays set through later ASCII. A byte-order mark (EFh BBh BFh, U+FEFF)
    // counts as beyond ASCII too.
    case Utf8Step::kCharacter: beyond_ascii_ = beyond_ascii_ || character >= 0x80; break;
    // Nothing to note yet; a text that ends here is turned down by utf8_beyond_ascii, which asks
    // the decoder whether a character is still open.
    case Utf8Step::kPartial: break;
  }
}

}  // namespace xy::driver
