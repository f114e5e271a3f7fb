#pragma once
// The colours the drawing gives the pens, by pen number modulo 8 (pen 0
// and pen 8 share grey), as SVG colours.

#include <cstdint>

namespace xy::preview {

inline const char* pen_colour(std::int32_t pen) {
  static constexpr const char* kPenColours[8] = {"#808080", "#000000", "#d00000", "#008000",
                                                 "#0000d0", "#c000c0", "#e08000", "#008080"};
  return kPenColours[((pen % 8) + 8) % 8];
}

}  // namespace xy::preview
