/*
 * Builds the program under test over fakes and feeds it drawings by way of real temporary files.
 * The constructor turns the key script into a keyboard, then wires the program to port, screen and
 * keys; a drawing is written to disk, opened and run. The two free functions read the screen model
 * back as text.
 */
#include "fakes/rig.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <fstream>
#include <variant>

namespace xy::testing {

TempFile::TempFile(std::string_view content, std::string_view suffix) {
  std::string pattern = ::testing::TempDir() + "xy4140_XXXXXX";
  pattern += suffix;
  std::vector<char> name(pattern.begin(), pattern.end());
  name.push_back('\0');
  // The suffix length tells mkstemps where the six X end; it overwrites them in place, hence the
  // writable, null-terminated copy.
  const int descriptor = ::mkstemps(name.data(), static_cast<int>(suffix.size()));
  if (descriptor >= 0) ::close(descriptor);
  path_ = name.data();
  std::ofstream(path_, std::ios::binary) << content;
}

TempFile::~TempFile() { std::remove(path_.c_str()); }

Rig::Rig(std::string_view script) {
  auto parsed = input::parse_key_script(script);
  if (auto* error = std::get_if<input::ScriptError>(&parsed)) ADD_FAILURE() << error->message;
  auto* keys_parsed = std::get_if<std::vector<input::ScriptKey>>(&parsed);
  // A script that does not parse has already failed the test; the rig goes on with no keys.
  keys = std::make_unique<console::ScriptKeys>(keys_parsed ? *keys_parsed : std::vector<input::ScriptKey>{});
  program = std::make_unique<console::Program>(port, screen, *keys);
  program->driver.set_speeds(4000, 18000);
  program->screen.reset_window();
}

void Rig::open_drawing(std::string_view content) {
  // Held by the rig, so the file stays on disk after this call.
  files.push_back(std::make_unique<TempFile>(content));
  ASSERT_TRUE(program->plot_file.open(files.back()->path()));
}

void Rig::draw(std::string_view content) {
  open_drawing(content);
  program->run_drawing();
}

std::string cells_at(const pc::ScreenModel& screen, int column, int row, int count) {
  std::string text;
  for (int i = 0; i < count; ++i) {
    const auto character = screen.at(column + i, row).character;
    text.push_back(character >= 0x20 && character < 0x7F ? static_cast<char>(character) : '?');
  }
  return text;
}

std::string colours_at(const pc::ScreenModel& screen, int column, int row) {
  const auto attribute = screen.at(column, row).attribute;
  // High four bits first: attribute 0x1F gives "1/15".
  return std::to_string(attribute >> 4) + "/" + std::to_string(attribute & 15);
}

}  // namespace xy::testing
