// A label's bytes as the stroke font draws them. Codes below 32 are
// controls (CR, LF and BS act, the others take no room), 32 to 126 the
// font's own glyphs and 127 its box. Beyond them:
//
// - a label that is UTF-8 throughout, with characters beyond ASCII (each
//   label judged on its own, as the file is read: nothing is read ahead),
//   is read as UTF-8, as today's tools write labels on Linux;
// - any other label reads the codes 128 to 255 in the selected font's
//   character set: HP Roman-8, the default of HP-GL files, or ISO 8859-1
//   where SD or AD ask for it.
//
// Each character beyond ASCII is then drawn as the font's codes for it
// (driver/unicode_text.h): a letter without its accent, a sign as the
// font's own (the degree, plus-minus) or its ASCII form (the minus sign,
// µ as u). The codes Roman-8 leaves without a character (80h to A0h, FFh)
// are blank cells.

#include "driver/unicode_text.h"
#include "hpgl/hpgl/interpreter.h"

namespace xy::hpgl::hpgl {
namespace {

// HP Roman-8's characters for A0h to FFh, as Unicode; 0 for a code with
// none. The three spacing accents are given as their ASCII forms.
constexpr char32_t kRoman8[96] = {
    0x00A0, 0x00C0, 0x00C2, 0x00C8, 0x00CA, 0x00CB, 0x00CE, 0x00CF,  // A0
    0x00B4, 0x0060, 0x005E, 0x00A8, 0x007E, 0x00D9, 0x00DB, 0x20A4,  // A8: ´ ` ˆ ¨ ˜ Ù Û ₤
    0x00AF, 0x00DD, 0x00FD, 0x00B0, 0x00C7, 0x00E7, 0x00D1, 0x00F1,  // B0
    0x00A1, 0x00BF, 0x00A4, 0x00A3, 0x00A5, 0x00A7, 0x0192, 0x00A2,  // B8
    0x00E2, 0x00EA, 0x00F4, 0x00FB, 0x00E1, 0x00E9, 0x00F3, 0x00FA,  // C0
    0x00E0, 0x00E8, 0x00F2, 0x00F9, 0x00E4, 0x00EB, 0x00F6, 0x00FC,  // C8
    0x00C5, 0x00EE, 0x00D8, 0x00C6, 0x00E5, 0x00ED, 0x00F8, 0x00E6,  // D0
    0x00C4, 0x00EC, 0x00D6, 0x00DC, 0x00C9, 0x00EF, 0x00DF, 0x00D4,  // D8
    0x00C1, 0x00C3, 0x00E3, 0x00D0, 0x00F0, 0x00CD, 0x00CC, 0x00D3,  // E0
    0x00D2, 0x00D5, 0x00F5, 0x0160, 0x0161, 0x00DA, 0x0178, 0x00FF,  // E8
    0x00DE, 0x00FE, 0x00B7, 0x00B5, 0x00B6, 0x00BE, 0x2014, 0x00BC,  // F0
    0x00BD, 0x00AA, 0x00BA, 0x00AB, 0x25A0, 0x00BB, 0x00B1, 0,       // F8: ½ ª º « ■ » ± (none)
};

char32_t roman8_character(std::uint8_t code) {
  return code >= 0xA0 ? kRoman8[code - 0xA0] : 0;
}

void add_glyph(std::vector<LabelCharacter>& out, std::uint8_t code) { out.push_back({code, true}); }

void add_ascii(std::vector<LabelCharacter>& out, std::uint8_t code) {
  out.push_back({code, code >= 32});
}

void add_character(std::vector<LabelCharacter>& out, char32_t character) {
  if (character < 0x80) {
    add_ascii(out, static_cast<std::uint8_t>(character));
    return;
  }
  const driver::FontCodes codes = driver::font_codes_of(character);
  for (std::size_t i = 0; i < codes.count; ++i) add_glyph(out, codes.codes[i]);
}

}  // namespace

std::vector<LabelCharacter> Interpreter::label_characters(const std::string& text) const {
  std::vector<LabelCharacter> out;
  out.reserve(text.size());
  driver::Utf8Check check;
  for (const char c : text) check.push(static_cast<std::uint8_t>(c));
  if (check.utf8_beyond_ascii()) {
    driver::Utf8Decoder decoder;
    char32_t character;
    for (const char c : text)
      if (decoder.push(static_cast<std::uint8_t>(c), character) == driver::Utf8Step::kCharacter)
        add_character(out, character);
    return out;
  }
  const bool latin1 = selected_font().character_set == FontDesign::kLatin1;
  for (const char c : text) {
    const auto code = static_cast<std::uint8_t>(c);
    if (code < 0x80) {
      add_ascii(out, code);
    } else if (latin1) {
      add_character(out, code);
    } else if (const char32_t character = roman8_character(code)) {
      add_character(out, character);
    } else {
      add_glyph(out, ' ');  // no character: a blank cell
    }
  }
  return out;
}

}  // namespace xy::hpgl::hpgl
