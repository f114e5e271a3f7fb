#pragma once
// The program rig: a whole program over a recording port (RecordingPort or
// one built on it), the screen model and keys of the test's choice, after the start-up (the main screen
// painted, the plotter initialized, the pen up at (0, 0)), with the
// start-up's port accesses forgotten. Built fresh for every test.

#include <cstdint>
#include <fstream>
#include <string>
#include <utility>

#include <gtest/gtest.h>

#include "console/program.h"
#include "fakes/recording_port.h"
#include "pc/keys.h"

namespace xy::testing {

// How a menu loop ended.
enum class Outcome { kProgramEnded, kUsedUpAtMenu, kUsedUpInManualControl };

inline void PrintTo(Outcome outcome, std::ostream* os) {
  static constexpr const char* kNames[] = {"program ended", "script used up at the menu",
                                           "script used up in manual control"};
  *os << kNames[static_cast<int>(outcome)];
}

// A cell of the screen, 1-based.
struct Cell {
  int column, row;
};

template <class KeysType, class PortType = RecordingPort>
struct StartedProgram {
  // The keys are built from `arguments`.
  template <class... Arguments>
  explicit StartedProgram(Arguments&&... arguments) : keys(std::forward<Arguments>(arguments)...) {
    program.start_up(nullptr);
    port.events.clear();
  }

  // The menu loop until the keys are used up (or K ends it).
  Outcome play() {
    try {
      program.menu_loop();
      return Outcome::kProgramEnded;
    } catch (const pc::KeysExhausted&) {
      return program.console.at_menu ? Outcome::kUsedUpAtMenu : Outcome::kUsedUpInManualControl;
    }
  }

  // Makes a file of the test's own holding `contents` the open file (ctest
  // runs the tests side by side).
  void open_file(const std::string& contents, const std::string& stem) {
    const std::string path = ::testing::TempDir() + stem + "_" +
                             ::testing::UnitTest::GetInstance()->current_test_info()->name() +
                             ".txt";
    std::ofstream(path, std::ios::binary) << contents;
    EXPECT_TRUE(program.plot_file.open(path));
  }

  std::uint8_t attribute(Cell cell) const { return screen.at(cell.column, cell.row).attribute; }
  // `length` characters from column, row (ASCII cells only).
  std::string text_at(int column, int row, int length) const {
    std::string text;
    for (int i = 0; i < length; ++i) text += static_cast<char>(screen.at(column + i, row).character);
    return text;
  }
  std::uint64_t pen_commands() const { return program.driver.counters.pen_commands; }

  PortType port;
  pc::ScreenModel screen;
  KeysType keys;
  console::Program program{port, screen, keys};
};

}  // namespace xy::testing
