#pragma once
// The rows where the program tells the operator what it notices, each from
// column 10: row 21 reports an unknown command (or that no file is open),
// row 23 holds prompts and messages, row 24 the second line of a prompt, a
// drawing run's notes and its stop report. A message is erased by writing
// spaces over it, as many as the message always took: a longer text that
// stood there before keeps what lies beyond. Every text of these rows, and
// every write to them, is here.

#include <cstddef>
#include <cstdint>
#include <optional>

#include "screen/screen.h"

namespace xy::screen {

// The most characters of a text that the report of an unknown command shows.
inline constexpr std::size_t kReportLength = 100;

// The texts of the rows, as the operator reads them.
inline constexpr const char* kUnknownCommand = "Neznamy prikaz: ";
inline constexpr const char* kNoFileNotice = "Neni otevren zadny soubor";
inline constexpr const char* kWaitNotice = "Pockejte, prosim chvilku";
inline constexpr const char* kBadFileName = "Chybny nazev souboru";
inline constexpr const char* kPausePrompt = "Pauza: klavesa pokracuje, Z zrusi, R rucni ovladani";
inline constexpr const char* kPenPrompt = "Je nutne vlozit pero c: ";
inline constexpr const char* kNoPenPrompt = "Je nutne vyndat pero.            ";
inline constexpr const char* kPaperPrompt = "Je nutne vlozit novy papir.";
inline constexpr const char* kChangeDone = "Po vymene stiskni libovolnou klavesu.";
inline constexpr const char* kStopNote = "Kresleni skonci po tomto prikazu";
inline constexpr const char* kPauseNote = "Pauza po tomto pohybu";

// A note of a drawing run on row 24: a request seen inside a move.
enum class RunNote { kStopAfterCommand, kPauseAfterMove };

class StatusRows {
 public:
  explicit StatusRows(Screen& screen) : screen_(screen) {}

  // Row 21: "Neznamy prikaz: " and the text (at most kReportLength of its
  // characters, whatever they are) at column 26, over columns 10 to 49
  // cleared first.
  void report_unknown(const char* text);
  // Row 21 at the end of a drawing run or text printing: columns 10 to 41.
  void clear_report();
  // Row 21: no file is open for the drawing run; cleared over its width.
  void show_no_file();
  void clear_no_file();

  // Row 23: the initialization at work; cleared over 25 columns.
  void show_wait_notice();
  void clear_wait_notice();
  // Row 23: the name typed did not open; cleared over its width.
  void show_bad_file_name();
  void clear_bad_file_name();
  // Row 23: what the keys do at a pause; cleared over its width.
  void show_pause_prompt();
  void clear_pause_prompt();

  // Rows 23 and 24: the operator is to put pen `pen` in (nullopt: to take
  // every pen out), then press a key. Both rows are cleared over 40
  // columns first.
  void show_pen_prompt(std::optional<int> pen);
  // The same for a new sheet of paper.
  void show_paper_prompt();
  // Both rows of a prompt cleared over 40 columns.
  void clear_prompt();

  // Row 24: a note of a request seen inside a move, over 40 columns
  // cleared first; and its erasing.
  void show_note(RunNote note);
  void clear_note();
  // Row 24: "Zastaveno po " `unit` " N z M" (a run that ended early), over
  // 40 columns cleared first; and its erasing.
  void show_stop_report(const char* unit, std::uint64_t done, std::uint64_t total);
  void clear_stop_report();

 private:
  void put(int row, const char* text);
  void blank(int row, std::size_t width);

  Screen& screen_;
};

}  // namespace xy::screen
