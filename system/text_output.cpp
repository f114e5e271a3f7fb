/*
 * Writes text by its length, so no terminating null is needed, then flushes.
 */
#include "system/text_output.h"

namespace xy::system {

void StreamOutput::write(std::string_view text) {
  std::fwrite(text.data(), 1, text.size(), stream_);
  std::fflush(stream_);
}

}  // namespace xy::system
