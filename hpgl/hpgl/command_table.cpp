// The hpgl dialect's command table: each mnemonic with its handler, looked
// up through an index of all 26 x 26 two-letter names built at compile
// time. The commands listed with cmd_ignore are accepted and do nothing:
// they set what a pen plotter cannot show (pen widths and colours, raster
// and palette settings, media and plot options) or ask for answers that
// nobody reads on a parallel port.

#include <array>

#include "hpgl/hpgl/interpreter.h"

namespace xy::hpgl::hpgl {
namespace {

struct Entry {
  char name[3];
  Interpreter::Handler handler;
};

constexpr Entry kCommands[] = {
    // Scaling and state
    {"IN", &Interpreter::cmd_in}, {"DF", &Interpreter::cmd_df}, {"IP", &Interpreter::cmd_ip},
    {"IR", &Interpreter::cmd_ir}, {"SC", &Interpreter::cmd_sc}, {"IW", &Interpreter::cmd_iw},
    {"RO", &Interpreter::cmd_ro}, {"PS", &Interpreter::cmd_ps},
    // Lines
    {"PA", &Interpreter::cmd_pa}, {"PR", &Interpreter::cmd_pr}, {"PU", &Interpreter::cmd_pu},
    {"PD", &Interpreter::cmd_pd}, {"PE", &Interpreter::cmd_pe}, {"BZ", &Interpreter::cmd_bz},
    {"BR", &Interpreter::cmd_br}, {"LT", &Interpreter::cmd_lt},
    {"UL", &Interpreter::cmd_ul},
    // Arcs and circles
    {"AA", &Interpreter::cmd_aa}, {"AR", &Interpreter::cmd_ar}, {"CI", &Interpreter::cmd_ci},
    {"CT", &Interpreter::cmd_ct}, {"AT", &Interpreter::cmd_at}, {"RT", &Interpreter::cmd_rt},
    // Polygons and fills
    {"PM", &Interpreter::cmd_pm}, {"EP", &Interpreter::cmd_ep}, {"FP", &Interpreter::cmd_fp},
    {"EA", &Interpreter::cmd_ea}, {"ER", &Interpreter::cmd_er}, {"RA", &Interpreter::cmd_ra},
    {"RR", &Interpreter::cmd_rr}, {"EW", &Interpreter::cmd_ew}, {"WG", &Interpreter::cmd_wg},
    {"FT", &Interpreter::cmd_ft}, {"PW", &Interpreter::cmd_pw},
    // Labels
    {"LB", &Interpreter::cmd_lb}, {"SI", &Interpreter::cmd_si}, {"SR", &Interpreter::cmd_sr},
    {"DI", &Interpreter::cmd_di}, {"DR", &Interpreter::cmd_dr}, {"DV", &Interpreter::cmd_dv},
    {"LO", &Interpreter::cmd_lo}, {"ES", &Interpreter::cmd_es}, {"SL", &Interpreter::cmd_sl},
    {"CP", &Interpreter::cmd_cp}, {"DT", &Interpreter::cmd_dt}, {"SM", &Interpreter::cmd_sm},
    {"BL", &Interpreter::cmd_bl}, {"PB", &Interpreter::cmd_pb}, {"CO", &Interpreter::cmd_co},
    // Fonts and character sets (fonts.cpp, label_text.cpp)
    {"CS", &Interpreter::cmd_ignore}, {"CA", &Interpreter::cmd_ignore}, {"SS", &Interpreter::cmd_ss},
    {"SA", &Interpreter::cmd_sa}, {"SD", &Interpreter::cmd_sd}, {"AD", &Interpreter::cmd_ad},
    {"FN", &Interpreter::cmd_ignore}, {"TD", &Interpreter::cmd_ignore}, {"LM", &Interpreter::cmd_ignore},
    // Pens, speed, pages
    {"SP", &Interpreter::cmd_sp}, {"VS", &Interpreter::cmd_vs}, {"PG", &Interpreter::cmd_pg},
    {"AF", &Interpreter::cmd_pg}, {"AH", &Interpreter::cmd_pg},  // the 7550A's page advances
    // Tick marks
    {"XT", &Interpreter::cmd_xt}, {"YT", &Interpreter::cmd_yt}, {"TL", &Interpreter::cmd_tl},
    // Accepted, nothing to show on a pen plotter
    {"NR", &Interpreter::cmd_ignore}, {"BP", &Interpreter::cmd_bp}, {"LA", &Interpreter::cmd_ignore},
    {"WU", &Interpreter::cmd_ignore}, {"PC", &Interpreter::cmd_ignore}, {"NP", &Interpreter::cmd_ignore},
    {"TR", &Interpreter::cmd_ignore}, {"MC", &Interpreter::cmd_ignore}, {"PP", &Interpreter::cmd_ignore},
    {"CR", &Interpreter::cmd_ignore}, {"RF", &Interpreter::cmd_ignore},
    {"SV", &Interpreter::cmd_ignore}, {"QL", &Interpreter::cmd_ignore},
    {"MG", &Interpreter::cmd_ignore}, {"EC", &Interpreter::cmd_ignore},
    {"FR", &Interpreter::cmd_ignore}, {"AP", &Interpreter::cmd_ignore}, {"AS", &Interpreter::cmd_ignore},
    {"FS", &Interpreter::cmd_ignore}, {"VA", &Interpreter::cmd_ignore}, {"VN", &Interpreter::cmd_ignore},
    {"OP", &Interpreter::cmd_ignore}, {"OA", &Interpreter::cmd_ignore}, {"OC", &Interpreter::cmd_ignore},
    {"OD", &Interpreter::cmd_ignore}, {"OE", &Interpreter::cmd_ignore}, {"OF", &Interpreter::cmd_ignore},
    {"OH", &Interpreter::cmd_ignore}, {"OI", &Interpreter::cmd_ignore}, {"OO", &Interpreter::cmd_ignore},
    {"OS", &Interpreter::cmd_ignore}, {"OT", &Interpreter::cmd_ignore}, {"OW", &Interpreter::cmd_ignore},
    {"OL", &Interpreter::cmd_ignore}, {"GC", &Interpreter::cmd_ignore}, {"IM", &Interpreter::cmd_ignore},
    {"KY", &Interpreter::cmd_ignore}, {"DC", &Interpreter::cmd_ignore}, {"DP", &Interpreter::cmd_ignore},
    {"AC", &Interpreter::cmd_ignore}, {"SB", &Interpreter::cmd_ignore}, {"FI", &Interpreter::cmd_ignore},
    {"UC", &Interpreter::cmd_ignore}, {"GM", &Interpreter::cmd_ignore}, {"CC", &Interpreter::cmd_ignore},
    {"CM", &Interpreter::cmd_ignore}, {"DS", &Interpreter::cmd_ignore},
    {"EX", &Interpreter::cmd_ignore}, {"PT", &Interpreter::cmd_ignore},
    {"SG", &Interpreter::cmd_ignore}, {"IV", &Interpreter::cmd_ignore}, {"DL", &Interpreter::cmd_ignore},
    {"MT", &Interpreter::cmd_ignore}, {"ST", &Interpreter::cmd_ignore}, {"CF", &Interpreter::cmd_ignore},
    {"RP", &Interpreter::cmd_ignore}, {"CV", &Interpreter::cmd_ignore},
};

constexpr int index_of(char first, char second) { return (first - 'A') * 26 + (second - 'A'); }

constexpr std::array<Interpreter::Handler, 26 * 26> build_index() {
  std::array<Interpreter::Handler, 26 * 26> index{};
  for (const Entry& entry : kCommands) index[index_of(entry.name[0], entry.name[1])] = entry.handler;
  return index;
}

constexpr std::array<Interpreter::Handler, 26 * 26> kIndex = build_index();

// Each mnemonic once in the table: a second entry would hide the first.
constexpr bool each_once() {
  for (std::size_t i = 0; i < std::size(kCommands); ++i)
    for (std::size_t j = i + 1; j < std::size(kCommands); ++j)
      if (kCommands[i].name[0] == kCommands[j].name[0] && kCommands[i].name[1] == kCommands[j].name[1])
        return false;
  return true;
}
static_assert(each_once(), "a mnemonic listed twice in the command table");

}  // namespace

Interpreter::Handler Interpreter::handler_of(Mnemonic mnemonic) {
  if (mnemonic.first < 'A' || mnemonic.first > 'Z' || mnemonic.second < 'A' || mnemonic.second > 'Z')
    return nullptr;
  return kIndex[static_cast<std::size_t>(index_of(mnemonic.first, mnemonic.second))];
}

void Interpreter::cmd_ignore() {}

// BP kind, value ...: HP-GL/2's begin plot. Its settings (copies, the
// file's disposition, turning) mean nothing on a pen plotter; kind 1's value
// is the picture's name in quotes, a string, not commands.
void Interpreter::cmd_bp() {
  for (;;) {
    int c = reader_.next_byte();
    while (c == ' ' || c == ',' || c == '\t' || c == '\r' || c == '\n') c = reader_.next_byte();
    if (c == '"') {
      do c = reader_.next_byte();
      while (c >= 0 && c != '"');
      continue;
    }
    reader_.put_back(c);
    double ignored;
    if (!reader_.next_number(ignored)) return;
  }
}

// CO "text": a comment, its text in quotes (or, as some files write it,
// without them up to the ';').
void Interpreter::cmd_co() {
  int c = reader_.next_byte();
  while (c == ' ') c = reader_.next_byte();
  if (c == '"') {
    do c = reader_.next_byte();
    while (c >= 0 && c != '"');
    return;
  }
  while (c >= 0 && c != ';') c = reader_.next_byte();
  reader_.put_back(';');
}

}  // namespace xy::hpgl::hpgl
