/*
 * Makes one pass through the file and rewinds before and after it, so later reading starts at the
 * first byte.
 */
#include "console/text_codes.h"

namespace xy::console {

TextEncoding text_encoding_of(system::InputFile& file) {
  file.rewind();
  driver::Utf8Check check;
  for (int byte; (byte = file.next_byte()) >= 0 && byte != 0xFF;) check.push(static_cast<std::uint8_t>(byte));
  file.rewind();
  return check.utf8_beyond_ascii() ? TextEncoding::kUtf8 : TextEncoding::kBytes;
}

}  // namespace xy::console
