// File selection: the name from the command line or typed in the file-name
// field, ".hpg" appended to a name whose last part holds no dot, asked
// again until a file opens.

#include <string_view>

#include "console/program.h"
#include "pc/line_input.h"

namespace xy::console {
namespace {

constexpr int kFileNameField = 12;              // cells at column 25, row 8
constexpr std::size_t kLongestTypedName = 255;  // bytes, the longest name Linux gives a file

}  // namespace

void Program::edit_file_name() {
  screen.set_background(screen::kCyan);
  screen.put_text_at(25, 8, "            ");
  screen.position_cursor(25, 8);
  screen.cursor_shape(pc::kCursorShown);
  const std::string typed = pc::line_input(
      screen.model(), keys_, pc::LineField{25, 8, kFileNameField, kLongestTypedName});
  screen.set_background(screen::kBlue);
  screen.put_text_at(25, 8, "              ");
  screen.put_text_at(25, 8, typed.substr(0, kFileNameField));
  console.file_name = typed;
  screen.cursor_shape(pc::kCursorHidden);
}

std::string with_default_extension(std::string name) {
  const std::size_t slash = name.rfind('/');
  const std::string_view last = std::string_view(name).substr(slash == std::string::npos ? 0 : slash + 1);
  // A name ending in '/' names a folder: nothing is appended, and it does
  // not open. An empty name becomes ".hpg", as it always did.
  const bool folder = !name.empty() && name.back() == '/';
  if (!folder && last.find('.') == std::string_view::npos) name += ".hpg";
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
    status_rows.show_bad_file_name();
    prompt = 1;
  }
  status_rows.clear_bad_file_name();
  if (console.no_file_notice) {
    status_rows.clear_no_file();
    console.no_file_notice = false;
  }
  screen.put_text_at(25, 8, console.file_name.substr(0, kFileNameField));
}

}  // namespace xy::console
