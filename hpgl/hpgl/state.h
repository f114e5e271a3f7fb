#pragma once
// The state of the hpgl dialect, a plain struct per concern, with the
// values IN gives. Positions are plotter units (40 to a millimetre) in the
// drawing's frame, the plotter's own frame turned by RO.

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

#include "hpgl/hpgl/geometry.h"

namespace xy::hpgl::hpgl {

// One millimetre in plotter units; a step is four.
inline constexpr double kUnitsPerMillimetre = 40.0;
inline constexpr double kUnitsPerStep = 4.0;

// P1 and P2 at the start and after IN: the 250 x 187.5 mm frame that
// gnuplot's and most HP-GL/1 generators' SC is written for.
inline constexpr Point kDefaultP1{0, 0};
inline constexpr Point kDefaultP2{10000, 7500};

struct Scaling {
  Point p1 = kDefaultP1, p2 = kDefaultP2;
  int rotation = 0;  // RO: 0, 90, 180 or 270 degrees
  // PS: the paper's length (along the plotter's X) and width, plotter
  // units; the hard-clip area is the part of the travel it covers.
  std::optional<Point> paper;
  // SC: user units; off until SC gives them.
  bool on = false;
  int type = 0;  // 0 anisotropic, 1 isotropic, 2 point factor
  double x_min = 0, x_max = 1, y_min = 0, y_max = 1;
  double left = 50, bottom = 50;  // isotropic placement, percent
  // plotter units = user units * factor + offset, made from the above.
  double x_factor = 1, y_factor = 1, x_offset = 0, y_offset = 0;
  std::optional<Rectangle> window;  // IW, in plotter units
};

struct PenState {
  Point at;             // the pen's position
  bool down = false;    // PD/PU as the drawing asks
  bool relative = false;
  int pen = 1;          // the pen in the holder; 0: none
  Point carriage_return;  // where CR of a label returns to
};

struct LineType {
  bool solid = true;
  int pattern = 0;       // 0 to 8; negative: adaptive
  double length = 4.0;   // percent of the P1-P2 diagonal, or mm when absolute
  bool absolute = false; // LT's third parameter 1: length in mm
  double phase = 0.0;    // plotter units into the pattern
};

// UL: the user's patterns for LT 1 to 8, each the lengths of its pieces in
// percent of the whole, pen down and pen up in turn; empty: HP-GL/2's own.
struct UserLineTypes {
  static constexpr std::size_t kMostPieces = 20;
  struct Pattern {
    std::array<double, kMostPieces> pieces{};
    std::size_t count = 0;
  };
  std::array<Pattern, 8> patterns;
};

// SD (the standard font) or AD (the alternate) as the drawing designs it.
// Every label is drawn in the stroke font; a design gives its size,
// spacing and character set.
struct FontDesign {
  static constexpr int kRoman8 = 277;  // HP Roman-8, "8U"
  static constexpr int kLatin1 = 14;   // ISO 8859-1, "0N"
  int character_set = kRoman8;  // kind 1
  bool proportional = false;    // kind 2: 1 proportional, 0 fixed
  double pitch = 0;             // kind 3: characters per inch; 0 not given
  double height = 0;            // kind 4: points; 0 not given
};

struct LabelStyle {
  double width = 0.187 * 400, height = 0.269 * 400;  // plotter units (SI 0.187,0.269 cm)
  // SI or SR gave the size; else a font whose design has a size (SD, AD) sets it.
  bool size_given = false;
  FontDesign standard, alternate;
  bool alternate_selected = false;  // SA; SS selects the standard font
  bool relative_size = true;  // SR: percent of P2 - P1
  double relative_width = 0.75, relative_height = 1.5;
  double run = 1, rise = 0;   // direction, DI/DR
  bool relative_direction = false;
  bool vertical = false;      // DV1
  int origin = 1;             // LO
  double slant = 0;           // SL: tan of the slant
  double extra_space = 0, extra_line = 0;  // ES
  char terminator = 3;        // DT
  bool print_terminator = false;
  int symbol = 0;             // SM: the symbol drawn at each point, 0 none
};

// The polygon buffer of PM, RA, EA, WG and their like: its corners with
// the subpath each belongs to, and whether the edge into each was defined
// with the pen down (EP draws those alone; a fill closes every subpath).
// Bounded: corners beyond the capacity are dropped.
struct Polygon {
  struct Corner {
    Point at;
    bool starts_subpath;
    bool pen_down = true;  // the edge from the corner before
  };
  std::vector<Corner> corners;
  bool open = false;       // polygon mode is on (PM0 until PM2)
  bool new_subpath = true; // the next corner starts a subpath
  std::uint64_t dropped = 0;
};
inline constexpr std::size_t kPolygonCapacity = 200'000;

struct FillStyle {
  int type = 1;              // FT 1, 2 solid; 3 hatch; 4 cross-hatch; others solid
  double spacing = 0;        // FT3/FT4 spacing, plotter units; 0: 1% of the P1-P2 diagonal
  double angle = 0;          // degrees
  double pen_width = 0.35;   // PW, mm: solid fill's stroke spacing
  bool nonzero = false;      // FP's rule: even-odd (0) or non-zero winding (1)
};

struct ChordTolerance {
  bool by_deviation = false;  // CT1: the chord parameter is a deviation
};

// TL: the tick marks' lengths each way, percent of P2 - P1.
struct Ticks {
  double up = 0.5, down = 0.5;
};

struct DialectState {
  Scaling scaling;
  PenState pen;
  LineType line;
  UserLineTypes user_lines;
  LabelStyle label;
  Polygon polygon;
  FillStyle fill;
  ChordTolerance chords;
  Ticks ticks;
};

}  // namespace xy::hpgl::hpgl
