#pragma once
// Code page 437 as the screen shows it: every one of the 256 characters to
// its Unicode glyph, 00h-1Fh and 7Fh included (smileys, arrows, triangles),
// as the standard CP437 table has them. 00h shows as a space.

#include <cstdint>
#include <string>

namespace xy::pc {

// The Unicode code point of code page 437 character `character`.
char32_t cp437_to_unicode(std::uint8_t character);

// Appends `code_point` to `out` as UTF-8.
void append_utf8(std::string& out, char32_t code_point);

}  // namespace xy::pc
