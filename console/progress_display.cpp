/*
 * Shows how far a drawing has come, as a bar in one row of the screen model and as a terminal line
 * rewritten in place. The bar is drawn in the caller's thread and puts back the cells it covered
 * when cleared. The terminal line has two ways in: show writes at once, while show_inside_move
 * only leaves the figures in an atomic word, which a second thread looks for every quarter of a
 * second. The mutex is held for each write to the terminal, and a zero word means that nothing is
 * waiting.
 */
#include "console/progress_display.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <system_error>

namespace xy::console {
namespace {

// How often the line's thread looks for figures a move handed on.
constexpr std::chrono::milliseconds kHandOnPeriod{250};

// `value` in decimal, at least `digits` of them (zeros in front), written
// backwards from just before `end`; returns where it begins.
char* decimal_before(char* end, std::uint64_t value, int digits) {
  // The body runs at least once, so 0 still gives "0"; 5 with two digits gives "05". The caller
  // must leave room in front of `end`.
  do {
    *--end = static_cast<char>('0' + value % 10);
    value /= 10;
    --digits;
  } while (value > 0 || digits > 0);
  return end;
}

// The bar's text: " 42%  0:12:34" as " %3d%% %8s" gives it, the time left
// right-aligned in 8 cells ("-:--:--" when unknown), cut at `kLength`.
struct BarText {
  static constexpr int kLength = ScreenProgressBar::kWidth - 24;
  char text[kLength];

  // Built from the right: 754 seconds give 34, then 12, then 0, so "0:12:34", padded to 8 cells
  // before the percentage goes in front. The longest possible text, with 16 digits of hours, takes
  // 28 of the 48 bytes.
  explicit BarText(const ProgressFigures& figures) {
    char whole[48];
    char* const end = whole + sizeof whole;
    char* begin = end;
    if (figures.seconds_left) {
      const std::uint64_t seconds = *figures.seconds_left;
      begin = decimal_before(begin, seconds % 60, 2);
      *--begin = ':';
      begin = decimal_before(begin, seconds / 60 % 60, 2);
      *--begin = ':';
      begin = decimal_before(begin, seconds / 3600, 1);
    } else {
      constexpr char kUnknown[] = "-:--:--";
      begin -= sizeof kUnknown - 1;
      std::copy_n(kUnknown, sizeof kUnknown - 1, begin);
    }
    while (end - begin < 8) *--begin = ' ';
    *--begin = ' ';
    *--begin = '%';
    char* const percent_end = begin;
    begin = decimal_before(begin, static_cast<std::uint64_t>(std::clamp(figures.percent, 0, 999)), 1);
    while (percent_end - begin < 3) *--begin = ' ';
    *--begin = ' ';
    const auto length = std::min<std::ptrdiff_t>(end - begin, kLength);
    std::fill(text, text + kLength, ' ');
    std::copy_n(begin, length, text);
  }
};

// The figures in one word for the line's thread: bit 0 set, bit 1 when the
// time left is known, the percentage in bits 2 to 8, the seconds above.
std::uint64_t packed(const ProgressFigures& figures) {
  // The seconds have the 55 bits above bit 8; a larger count is held at the most that fits instead
  // of losing its top bits.
  constexpr std::uint64_t kMostSeconds = (std::uint64_t{1} << 55) - 1;
  const std::uint64_t seconds = figures.seconds_left ? std::min(*figures.seconds_left, kMostSeconds) : 0;
  // Bit 0 keeps the word from being 0 even at 0 % with the time unknown. 42 % and 754 seconds give
  // 1 + 2 + 168 + 386048 = 386219.
  return 1 | (figures.seconds_left ? 2u : 0u) |
         static_cast<std::uint64_t>(std::clamp(figures.percent, 0, 100)) << 2 | seconds << 9;
}

ProgressFigures unpacked(std::uint64_t word) {
  ProgressFigures figures;
  figures.percent = static_cast<int>(word >> 2 & 0x7F);
  if (word & 2) figures.seconds_left = word >> 9;
  return figures;
}

}  // namespace

std::string clock_text(std::uint64_t seconds) {
  char text[32];
  std::snprintf(text, sizeof text, "%llu:%02llu:%02llu",
                static_cast<unsigned long long>(seconds / 3600),
                static_cast<unsigned long long>(seconds / 60 % 60),
                static_cast<unsigned long long>(seconds % 60));
  return text;
}

void ScreenProgressBar::show(const ProgressFigures& figures) {
  if (!shown_) {
    // Saved at the first show only: a later one would save the bar itself, and clear would put
    // that back.
    for (int i = 0; i < kWidth; ++i) saved_[i] = model_.at(kFirstColumn + i, kRow);
    shown_ = true;
  }
  constexpr int kBarCells = kWidth - BarText::kLength;
  constexpr std::uint8_t kWhiteOnBlue = 0x1F;
  constexpr std::uint8_t kFullBlock = 0xDB, kLightShade = 0xB0;
  pc::Cell cells[kWidth];
  // The bar has 24 cells and the division rounds down: 42 % fills 10 of them, 99 % fills 23, and
  // the last one fills only at 100 %.
  const int filled = figures.percent * kBarCells / 100;
  for (int i = 0; i < kBarCells; ++i)
    cells[i] = pc::Cell{i < filled ? kFullBlock : kLightShade, kWhiteOnBlue};
  const BarText text(figures);
  for (int i = 0; i < BarText::kLength; ++i)
    cells[kBarCells + i] = pc::Cell{static_cast<std::uint8_t>(text.text[i]), kWhiteOnBlue};
  model_.put_cells(kFirstColumn, kRow, cells, kWidth);
}

void ScreenProgressBar::clear() {
  if (!shown_) return;
  model_.put_cells(kFirstColumn, kRow, saved_, kWidth);
  shown_ = false;
}

TerminalProgressLine::TerminalProgressLine(system::TextOutput& terminal) : terminal_(terminal) {
  try {
    writer_ = std::thread([this] { write_handed_on(); });
  } catch (const std::system_error&) {
    // No thread: the line moves between commands only.
  }
}

TerminalProgressLine::~TerminalProgressLine() {
  {
    const std::lock_guard lock(mutex_);
    ending_ = true;
  }
  wake_.notify_all();
  // Joined before the line is cleared, so the thread cannot write it again afterwards.
  if (writer_.joinable()) writer_.join();
  clear();
}

void TerminalProgressLine::write_handed_on() {
  std::unique_lock lock(mutex_);
  while (!ending_) {
    // The wait lets go of the mutex, so show and clear get their turn here; the write below is
    // made with it held again.
    wake_.wait_for(lock, kHandOnPeriod);
    if (const std::uint64_t word = handed_on_.exchange(0)) write_line(unpacked(word));
  }
}

void TerminalProgressLine::write_line(const ProgressFigures& figures) {
  const std::string left =
      figures.seconds_left ? clock_text(*figures.seconds_left) + " left" : "time left unknown";
  char text[96];
  const int length = std::snprintf(text, sizeof text, "\rxy4140: drawing %3d %%, %s ",
                                   figures.percent, left.c_str());
  terminal_.write(text);
  // The widest line so far, without its leading carriage return: clear has to blank that many
  // cells, not just those of the last line.
  if (length > 1) shown_length_ = std::max(shown_length_, static_cast<std::size_t>(length - 1));
}

void TerminalProgressLine::show(const ProgressFigures& figures) {
  const std::lock_guard lock(mutex_);
  handed_on_.store(0);  // older than these
  write_line(figures);
}

void TerminalProgressLine::show_inside_move(const ProgressFigures& figures) {
  // Takes no lock, so a move never waits for the terminal. Newer figures replace those not yet
  // collected, and the one word carries everything, so relaxed order is enough.
  if (writer_.joinable()) handed_on_.store(packed(figures), std::memory_order_relaxed);
}

void TerminalProgressLine::clear() {
  const std::lock_guard lock(mutex_);
  // Figures still waiting are dropped, or the thread would bring the line back after it was
  // cleared.
  handed_on_.store(0);
  if (shown_length_ == 0) return;
  terminal_.write("\r" + std::string(shown_length_, ' ') + "\r");
  shown_length_ = 0;
}

}  // namespace xy::console
