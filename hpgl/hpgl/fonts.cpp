// Fonts: SD and AD design the standard and the alternate font, SS and SA
// select one. Every label is drawn in the plotter's stroke font; what a
// design gives is used where it can be:
//
// - kind 1, the character set: Roman-8 (277, the default of these files)
//   or ISO 8859-1 (14) for the codes 128 to 255 (label_text.cpp);
// - kind 2, spacing: 1 proportional, each glyph advancing by its own width
//   and a fixed gap (labels.cpp);
// - kind 3, pitch in characters an inch, and kind 4, height in points:
//   the character size, unless SI or SR has given one. The stroke font's
//   cap height is taken as 0.7 of the point size (as Univers' and
//   Helvetica's, the faces gnuplot and plotutils name); where only one of
//   the two is given the other follows at the default SI's proportion,
//   width 0.187 to cap height 0.269. A proportional font's pitch is not
//   used, as HP's plotters do.
//
// Kinds 5 to 7 (posture, weight, typeface) have nothing to change in a
// stroke font and are read over.

#include "hpgl/hpgl/interpreter.h"

namespace xy::hpgl::hpgl {
namespace {

constexpr double kUnitsPerInch = 25.4 * kUnitsPerMillimetre;
constexpr double kUnitsPerPoint = kUnitsPerInch / 72;
constexpr double kCapHeightPerPoint = 0.7;
constexpr double kWidthPerCapHeight = 0.187 / 0.269;
constexpr double kAdvancePerWidth = 1.5;  // the label cell, as SI's width gives it

// The kind and value pairs of SD or AD; SD; or AD; is the design at IN.
void read_design(Reader& reader, FontDesign& design) {
  double kind, value;
  if (!reader.has_number()) {
    design = FontDesign{};
    return;
  }
  while (reader.next_number(kind) && reader.next_number(value)) {
    if (!(kind >= 1 && kind < 8)) continue;  // no such kind
    switch (static_cast<int>(kind)) {
      case 1: design.character_set = value == FontDesign::kLatin1 ? FontDesign::kLatin1 : FontDesign::kRoman8; break;
      case 2: design.proportional = value == 1; break;
      case 3: design.pitch = value > 0 && value < 32768 ? value : 0; break;
      case 4: design.height = value > 0 && value < 32768 ? value : 0; break;
      default: break;
    }
  }
}

}  // namespace

void Interpreter::cmd_sd() { read_design(reader_, state.label.standard); }
void Interpreter::cmd_ad() { read_design(reader_, state.label.alternate); }
void Interpreter::cmd_ss() { state.label.alternate_selected = false; }
void Interpreter::cmd_sa() { state.label.alternate_selected = true; }

const FontDesign& Interpreter::selected_font() const {
  const LabelStyle& l = state.label;
  return l.alternate_selected ? l.alternate : l.standard;
}

std::optional<Point> Interpreter::font_size() const {
  if (state.label.size_given) return std::nullopt;
  const FontDesign& font = selected_font();
  const double pitch = font.proportional ? 0 : font.pitch;
  if (font.height <= 0 && pitch <= 0) return std::nullopt;
  const double pitch_width = pitch > 0 ? kUnitsPerInch / pitch / kAdvancePerWidth : 0;
  const double height = font.height > 0 ? font.height * kUnitsPerPoint * kCapHeightPerPoint
                                        : pitch_width / kWidthPerCapHeight;
  const double width = pitch > 0 ? pitch_width : height * kWidthPerCapHeight;
  return Point{width, height};
}

}  // namespace xy::hpgl::hpgl
