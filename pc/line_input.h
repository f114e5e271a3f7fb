#pragma once
// Line input of the console layer into a field of the screen. Keys are read
// without echo, as the DOS direct console input gives them (a key without a
// character as 0 and then its scan code). Enter ends the input; Backspace
// and the Left arrow take back the last character; Esc and every printable
// character are echoed and stored while fewer than the maximum are held.
// The other control characters (Tab, Ctrl+J and the like) are ignored: a
// line feed or a tab written to the screen would move the cursor out of the
// field. There is no key that abandons the input.
//
// The field is `width` cells from (column, row). A text that fits is echoed
// character by character, as DOS did; a longer one scrolls: the field shows
// the last `width` characters typed, and the cursor stands after them.

#include <cstddef>
#include <string>

#include "pc/keys.h"
#include "pc/screen_model.h"

namespace xy::pc {

struct LineField {
  int column = 1, row = 1;   // the field's first cell, window coordinates
  int width = 12;            // cells
  std::size_t maximum = 255; // characters the text may hold
};

// Reads one line into `field`, starting with an empty text and the cursor at
// the field's first cell. Returns the text typed.
std::string line_input(ScreenModel& screen, Keys& keys, const LineField& field);

}  // namespace xy::pc
