// The hint of the xy4140 dialect for standard error: a drawing written for a
// full HP-GL plotter (or wrapped as HP-GL/2) draws little or nothing here,
// and `--dialect hpgl` reads it.
//
// Three signs, in this order: the marks of HP-GL/2 at the file's head when
// nothing was drawn; commands of full HP-GL and HP-GL/2 that no drawing for
// the XY 4140 holds; and, where those give none but IN and DF, most of the
// run's commands unknown here and known to the hpgl dialect (HP-GL of
// another plotter, whatever its names).

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "hpgl/hpgl/interpreter.h"
#include "hpgl/xy4140/interpreter.h"

namespace xy::hpgl::xy4140 {
namespace {

// The marks of HP-GL/2 at the head of the drawing file, as "ESC E, BP":
// PCL's reset, the switch into HP-GL/2 (ESC % n B) and BP, the first command
// of an HP-GL/2 picture. The file is read from its start and rewound.
std::string hpgl2_marks(system::InputFile& file) {
  constexpr int kHead = 4096;  // bytes looked at: a wrapper and BP come first
  constexpr int kEscape = 0x1B;
  bool reset = false, enter = false, begin_plot = false;
  bool command_start = true;  // the next letter would begin a command
  file.rewind();
  for (int i = 0, c = file.next_byte(); i < kHead && c >= 0; ++i, c = file.next_byte()) {
    if (c == kEscape) {
      c = file.next_byte();
      if (c == 'E') reset = true;
      if (c == '%') {
        do c = file.next_byte();
        while (c == '-' || (c >= '0' && c <= '9'));
        if (c == 'B') enter = true;
      }
      command_start = true;
      continue;
    }
    if (command_start && (c == 'B' || c == 'b')) {
      const int second = file.next_byte();
      if (second == 'P' || second == 'p') begin_plot = true;
      c = second;
    }
    command_start = c == ';' || c == ' ' || c == '\r' || c == '\n' || c == '\t';
  }
  file.rewind();
  std::string marks;
  for (const auto& [found, name] : {std::pair{reset, "ESC E"}, std::pair{enter, "ESC %0B"}, std::pair{begin_plot, "BP"}}) {
    if (!found) continue;
    if (!marks.empty()) marks += ", ";
    marks += name;
  }
  return marks;
}

// The run's unknown commands that the hpgl dialect knows, with their count:
// the names of the most frequent few, in the order of their names.
std::pair<std::string, std::uint64_t> known_to_hpgl(const std::map<std::string, std::uint64_t>& unknown) {
  constexpr std::size_t kNamed = 6;
  std::vector<std::pair<std::string, std::uint64_t>> known;
  std::uint64_t commands = 0;
  for (const auto& [mnemonic, count] : unknown) {
    if (count == 0 || mnemonic.size() != 2) continue;
    const auto upper = [](char c) { return static_cast<char>(c >= 'a' && c <= 'z' ? c - 32 : c); };
    if (!hpgl::Interpreter::handler_of({upper(mnemonic[0]), upper(mnemonic[1])})) continue;
    known.emplace_back(mnemonic, count);
    commands += count;
  }
  std::stable_sort(known.begin(), known.end(), [](const auto& a, const auto& b) { return a.second > b.second; });
  if (known.size() > kNamed) known.resize(kNamed);
  std::sort(known.begin(), known.end());
  std::string names;
  for (const auto& entry : known) names += (names.empty() ? "" : ", ") + entry.first;
  return {names, commands};
}

}  // namespace

std::string Interpreter::hint(const RunTally& run) {
  // A PCL-wrapped or HP-GL/2 file: this dialect reads its escape sequences
  // as texts that run to a ':', and draws nothing of it.
  if (!run.drawn) {
    const std::string marks = hpgl2_marks(plot_file_);
    if (!marks.empty()) return "the drawing is HP-GL/2 (" + marks + ") and drew nothing: try --dialect hpgl";
  }
  // Commands of full HP-GL and HP-GL/2 that no drawing for the XY 4140 holds.
  static constexpr const char* kFullHpgl[] = {"IN", "DF", "IP", "IR", "SC", "IW", "RO", "PE",
                                              "LT", "EA", "ER", "RA", "RR", "EW", "WG", "PM",
                                              "EP", "FP", "FT", "PG", "DT", "DI", "SR", "CS",
                                              "BZ", "in", "sc", "ip", "pe"};
  std::string found;
  for (const char* mnemonic : kFullHpgl) {
    if (!run.unknown.contains(mnemonic)) continue;
    if (!found.empty()) found += ", ";
    found += mnemonic;
  }
  // IN and DF alone (resets many files for any plotter begin with) are no
  // sign: such a file draws as it should, unless most of its commands are
  // unknown here and known to the hpgl dialect.
  if (found.empty() || found == "IN" || found == "DF" || found == "IN, DF") {
    const auto [known_names, known_commands] = known_to_hpgl(run.unknown);
    if (known_commands * 2 <= run.commands) return {};
    found = known_names;
  }
  return "the drawing holds commands of a full HP-GL plotter (" + found + "): try --dialect hpgl";
}

}  // namespace xy::hpgl::xy4140
