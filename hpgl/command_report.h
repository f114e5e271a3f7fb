#pragma once
// What the dialects and the drawing run tell of the commands they read: how
// many, for the summary, the report of an unknown one on row 21, and the
// lines for standard error.

#include <optional>
#include <string>
#include <vector>

#include "hpgl/run_report.h"
#include "screen/screen.h"
#include "screen/status_rows.h"

namespace xy::hpgl {

class CommandReport {
 public:
  // Reports on `screen`'s row 21; `screen` is not owned.
  explicit CommandReport(screen::Screen& screen) : rows_(std::in_place, screen) {}
  // Counts only: no screen is written (commands followed to be counted).
  CommandReport() = default;

  RunCounters counters;
  // Lines for standard error once the session is over, in order: where
  // runs stopped early, what a dialect could not draw as the file has it.
  std::vector<std::string> messages;

  // A command is executed.
  void command_executed() { ++counters.commands; }
  // An unknown command: "Neznamy prikaz: " and its text (at most
  // screen::kReportLength characters of it) on row 21, counted by its
  // mnemonic (its first two characters, those that are no printable ASCII
  // as <HH>).
  void unknown(const char* text);

 private:
  std::optional<screen::StatusRows> rows_;
};

}  // namespace xy::hpgl
