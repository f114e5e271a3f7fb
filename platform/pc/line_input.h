#pragma once
// Line input of the console layer on a DOS-style buffer: byte 0 the maximum
// count, byte 1 the count typed, then the text and its NUL. Keys are read
// without echo, as the DOS direct console input gives them (a key without a
// character as 0 and then its scan code). Enter ends the input; Backspace
// and the Left arrow take back the last character; every other character is
// echoed and stored while fewer than (maximum count - 1) are held. There is
// no key that abandons the input.

#include <cstdint>

#include "platform/pc/keys.h"
#include "platform/pc/screen_model.h"

namespace xy::platform {

void line_input(ScreenModel& screen, Keys& keys, std::uint8_t* buffer);

}  // namespace xy::platform
