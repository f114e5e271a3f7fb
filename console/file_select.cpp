// File selection: the name from the command line or typed in the file-name
// field, ".hpg" appended to a name without a dot, asked again until a file
// opens.

#include <array>
#include <cstring>

#include "console/program.h"
#include "platform/pc/line_input.h"

namespace xy::console {

void Program::edit_file_name() {
  std::array<std::uint8_t, 15> buffer{};
  buffer[0] = 13;
  std::memset(buffer.data() + 2, ' ', 12);
  buffer[14] = 0;

  screen.set_background(kCyan);
  screen.put_text_at(25, 8, "            ");
  screen.position_cursor(25, 8);
  screen.cursor_shape(platform::kCursorShown);
  platform::line_input(screen.model(), keys_, buffer.data());
  screen.set_background(kBlue);
  screen.put_text_at(25, 8, "              ");
  const char* typed = reinterpret_cast<const char*>(buffer.data() + 2);
  screen.put_text_at(25, 8, typed);
  console.file_name = typed;
  screen.cursor_shape(platform::kCursorHidden);
}

std::string with_default_extension(std::string name) {
  if (name.find('.') == std::string::npos) name += ".hpg";
  return name;
}

void Program::select_file(int prompt, const std::string& name) {
  for (;;) {
    if (prompt == 1)
      edit_file_name();
    else
      console.file_name = name;
    console.file_name = with_default_extension(console.file_name);
    if (plot_file.open(console.file_name)) break;
    screen.put_text_at(10, 23, "Chybny nazev souboru");
    prompt = 1;
  }
  screen.put_text_at(10, 23, "                    ");
  screen.put_text_at(25, 8, console.file_name.substr(0, 12));
}

}  // namespace xy::console
