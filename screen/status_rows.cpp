/*
 * Writes each message from column 10 of its row and erases it by writing spaces over a width fixed
 * for that message. The rows are shared: prompts, notices and errors take turns on row 23, and
 * notes, the stop report and a prompt's second line on row 24. A later text covers an earlier one,
 * and clearing one message also wipes whatever else stands in those cells.
 */
#include "screen/status_rows.h"

#include <cstdio>
#include <cstring>
#include <string>

namespace xy::screen {
namespace {

constexpr int kColumn = 10;
constexpr int kReportRow = 21;
constexpr int kPromptRow = 23;
constexpr int kSecondRow = 24;
constexpr int kReportTextColumn = 26;   // behind "Neznamy prikaz: "
constexpr int kPenNumberColumn = 34;    // behind kPenPrompt
constexpr std::size_t kRowWidth = 40;   // columns 10 to 49
constexpr std::size_t kEndOfRunWidth = 32;    // columns 10 to 41
constexpr std::size_t kWaitNoticeWidth = 25;  // one more than the notice

}  // namespace

void StatusRows::put(int row, const char* text) { screen_.put_text_at(kColumn, row, text); }

void StatusRows::blank(int row, std::size_t width) {
  static constexpr char kSpaces[] = "                                                                      ";
  static_assert(sizeof kSpaces > kRowWidth);
  // Starts inside kSpaces so that exactly `width` spaces remain before the NUL. The width must not
  // exceed the literal's length, or the pointer would lie before the array; the widest one used
  // here is the 51 characters of kPausePrompt.
  screen_.put_text_at(kColumn, row, kSpaces + (sizeof kSpaces - 1 - width));
}

void StatusRows::report_unknown(const char* text) {
  // Cleared first, or a shorter text would leave the end of the last one. The prefix takes 16 of
  // the 40 cells, leaving 24 cleared ones for the text.
  blank(kReportRow, kRowWidth);
  put(kReportRow, kUnknownCommand);
  screen_.position_cursor(kReportTextColumn, kReportRow);
  screen_.model().write_text_without_scrolling(text, kReportLength);
}

void StatusRows::clear_report() { blank(kReportRow, kEndOfRunWidth); }

void StatusRows::show_no_file() { put(kReportRow, kNoFileNotice); }
void StatusRows::clear_no_file() { blank(kReportRow, std::strlen(kNoFileNotice)); }

void StatusRows::show_wait_notice() { put(kPromptRow, kWaitNotice); }
void StatusRows::clear_wait_notice() { blank(kPromptRow, kWaitNoticeWidth); }

void StatusRows::show_bad_file_name() { put(kPromptRow, kBadFileName); }
void StatusRows::clear_bad_file_name() { blank(kPromptRow, std::strlen(kBadFileName)); }

void StatusRows::show_pause_prompt() { put(kPromptRow, kPausePrompt); }
void StatusRows::clear_pause_prompt() { blank(kPromptRow, std::strlen(kPausePrompt)); }

void StatusRows::show_pen_prompt(std::optional<int> pen) {
  blank(kPromptRow, kRowWidth);
  if (pen) {
    // The whole number, up to six characters ("-32768"), right after the
    // 24-character message.
    char number[8];
    std::snprintf(number, sizeof number, "%d", *pen);
    put(kPromptRow, kPenPrompt);
    screen_.put_text_at(kPenNumberColumn, kPromptRow, number);
  } else {
    put(kPromptRow, kNoPenPrompt);
  }
  put(kSecondRow, kChangeDone);
}

void StatusRows::show_paper_prompt() {
  blank(kPromptRow, kRowWidth);
  put(kPromptRow, kPaperPrompt);
  put(kSecondRow, kChangeDone);
}

void StatusRows::clear_prompt() {
  blank(kPromptRow, kRowWidth);
  blank(kSecondRow, kRowWidth);
}

void StatusRows::show_note(RunNote note) {
  // The stop note has 32 characters and the pause note 21, so without this the longer one's end
  // would stay visible.
  blank(kSecondRow, kRowWidth);
  put(kSecondRow, note == RunNote::kStopAfterCommand ? kStopNote : kPauseNote);
}

void StatusRows::clear_note() { blank(kSecondRow, kRowWidth); }

void StatusRows::show_stop_report(const char* unit, std::uint64_t done, std::uint64_t total) {
  // The opening words take 13 of the 40 columns that are cleared, which leaves 27 for the unit and
  // both counts.
  const std::string text = std::string("Zastaveno po ") + unit + " " + std::to_string(done) + " z " +
                           std::to_string(total);
  blank(kSecondRow, kRowWidth);
  put(kSecondRow, text.c_str());
}

void StatusRows::clear_stop_report() { blank(kSecondRow, kRowWidth); }

}  // namespace xy::screen
