// The hpgl dialect's command table: each mnemonic with its handler, looked
// up through an index of all 26 x 26 two-letter names built at compile
// time. The commands listed with cmd_ignore are accepted and do nothing:
// they set what a pen plotter cannot show (pen widths and colours, raster
// and palette settings, media and plot options) or ask for answers that
// nobody reads on a parallel port.

#include <array>

#include "hpgl/hpgl2/dialect.h"

namespace xy::hpgl::hpgl2 {
namespace {

struct Entry {
  char name[3];
  Dialect::Handler handler;
};

constexpr Entry kCommands[] = {
    // Scaling and state
    {"IN", &Dialect::cmd_in}, {"DF", &Dialect::cmd_df}, {"IP", &Dialect::cmd_ip},
    {"IR", &Dialect::cmd_ir}, {"SC", &Dialect::cmd_sc}, {"IW", &Dialect::cmd_iw},
    {"RO", &Dialect::cmd_ro}, {"PS", &Dialect::cmd_ps},
    // Lines
    {"PA", &Dialect::cmd_pa}, {"PR", &Dialect::cmd_pr}, {"PU", &Dialect::cmd_pu},
    {"PD", &Dialect::cmd_pd}, {"PE", &Dialect::cmd_pe}, {"BZ", &Dialect::cmd_bz},
    {"BR", &Dialect::cmd_br}, {"LT", &Dialect::cmd_lt},
    // Arcs and circles
    {"AA", &Dialect::cmd_aa}, {"AR", &Dialect::cmd_ar}, {"CI", &Dialect::cmd_ci},
    {"CT", &Dialect::cmd_ct}, {"AT", &Dialect::cmd_at}, {"RT", &Dialect::cmd_rt},
    // Polygons and fills
    {"PM", &Dialect::cmd_pm}, {"EP", &Dialect::cmd_ep}, {"FP", &Dialect::cmd_fp},
    {"EA", &Dialect::cmd_ea}, {"ER", &Dialect::cmd_er}, {"RA", &Dialect::cmd_ra},
    {"RR", &Dialect::cmd_rr}, {"EW", &Dialect::cmd_ew}, {"WG", &Dialect::cmd_wg},
    {"FT", &Dialect::cmd_ft}, {"PW", &Dialect::cmd_pw},
    // Labels
    {"LB", &Dialect::cmd_lb}, {"SI", &Dialect::cmd_si}, {"SR", &Dialect::cmd_sr},
    {"DI", &Dialect::cmd_di}, {"DR", &Dialect::cmd_dr}, {"DV", &Dialect::cmd_dv},
    {"LO", &Dialect::cmd_lo}, {"ES", &Dialect::cmd_es}, {"SL", &Dialect::cmd_sl},
    {"CP", &Dialect::cmd_cp}, {"DT", &Dialect::cmd_dt}, {"SM", &Dialect::cmd_sm},
    {"BL", &Dialect::cmd_bl}, {"PB", &Dialect::cmd_pb}, {"CO", &Dialect::cmd_co},
    // Character sets: the ASCII range of every set is drawn (labels.cpp)
    {"CS", &Dialect::cmd_ignore}, {"CA", &Dialect::cmd_ignore}, {"SS", &Dialect::cmd_ignore},
    {"SA", &Dialect::cmd_ignore}, {"SD", &Dialect::cmd_ignore}, {"AD", &Dialect::cmd_ignore},
    {"FN", &Dialect::cmd_ignore}, {"TD", &Dialect::cmd_ignore}, {"LM", &Dialect::cmd_ignore},
    // Pens, speed, pages
    {"SP", &Dialect::cmd_sp}, {"VS", &Dialect::cmd_vs}, {"PG", &Dialect::cmd_pg},
    {"AF", &Dialect::cmd_pg}, {"AH", &Dialect::cmd_pg},  // the 7550A's page advances
    // Tick marks
    {"XT", &Dialect::cmd_xt}, {"YT", &Dialect::cmd_yt}, {"TL", &Dialect::cmd_tl},
    // Accepted, nothing to show on a pen plotter
    {"NR", &Dialect::cmd_ignore}, {"BP", &Dialect::cmd_ignore}, {"LA", &Dialect::cmd_ignore},
    {"WU", &Dialect::cmd_ignore}, {"PC", &Dialect::cmd_ignore}, {"NP", &Dialect::cmd_ignore},
    {"TR", &Dialect::cmd_ignore}, {"MC", &Dialect::cmd_ignore}, {"PP", &Dialect::cmd_ignore},
    {"CR", &Dialect::cmd_ignore}, {"UL", &Dialect::cmd_ignore}, {"RF", &Dialect::cmd_ignore},
    {"SV", &Dialect::cmd_ignore}, {"QL", &Dialect::cmd_ignore},
    {"MG", &Dialect::cmd_ignore}, {"EC", &Dialect::cmd_ignore},
    {"FR", &Dialect::cmd_ignore}, {"AP", &Dialect::cmd_ignore}, {"AS", &Dialect::cmd_ignore},
    {"FS", &Dialect::cmd_ignore}, {"VA", &Dialect::cmd_ignore}, {"VN", &Dialect::cmd_ignore},
    {"OP", &Dialect::cmd_ignore}, {"OA", &Dialect::cmd_ignore}, {"OC", &Dialect::cmd_ignore},
    {"OD", &Dialect::cmd_ignore}, {"OE", &Dialect::cmd_ignore}, {"OF", &Dialect::cmd_ignore},
    {"OH", &Dialect::cmd_ignore}, {"OI", &Dialect::cmd_ignore}, {"OO", &Dialect::cmd_ignore},
    {"OS", &Dialect::cmd_ignore}, {"OT", &Dialect::cmd_ignore}, {"OW", &Dialect::cmd_ignore},
    {"OL", &Dialect::cmd_ignore}, {"GC", &Dialect::cmd_ignore}, {"IM", &Dialect::cmd_ignore},
    {"KY", &Dialect::cmd_ignore}, {"DC", &Dialect::cmd_ignore}, {"DP", &Dialect::cmd_ignore},
    {"AC", &Dialect::cmd_ignore}, {"SB", &Dialect::cmd_ignore}, {"FI", &Dialect::cmd_ignore},
    {"UC", &Dialect::cmd_ignore}, {"GM", &Dialect::cmd_ignore}, {"CC", &Dialect::cmd_ignore},
    {"CM", &Dialect::cmd_ignore}, {"DS", &Dialect::cmd_ignore},
    {"EX", &Dialect::cmd_ignore}, {"PT", &Dialect::cmd_ignore},
    {"SG", &Dialect::cmd_ignore}, {"IV", &Dialect::cmd_ignore}, {"DL", &Dialect::cmd_ignore},
    {"MT", &Dialect::cmd_ignore}, {"ST", &Dialect::cmd_ignore}, {"CF", &Dialect::cmd_ignore},
    {"RP", &Dialect::cmd_ignore}, {"CV", &Dialect::cmd_ignore},
};

constexpr int index_of(char first, char second) { return (first - 'A') * 26 + (second - 'A'); }

constexpr std::array<Dialect::Handler, 26 * 26> build_index() {
  std::array<Dialect::Handler, 26 * 26> index{};
  for (const Entry& entry : kCommands) index[index_of(entry.name[0], entry.name[1])] = entry.handler;
  return index;
}

constexpr std::array<Dialect::Handler, 26 * 26> kIndex = build_index();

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

Dialect::Handler Dialect::handler_of(Mnemonic mnemonic) {
  if (mnemonic.first < 'A' || mnemonic.first > 'Z' || mnemonic.second < 'A' || mnemonic.second > 'Z')
    return nullptr;
  return kIndex[static_cast<std::size_t>(index_of(mnemonic.first, mnemonic.second))];
}

void Dialect::cmd_ignore() {}

// CO "text": a comment, its text in quotes (or, as some files write it,
// without them up to the ';').
void Dialect::cmd_co() {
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

}  // namespace xy::hpgl::hpgl2
