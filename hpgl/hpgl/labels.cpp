// Labels in the plotter's stroke font (driver/glyphs.h), drawn through the
// pen path, so that they turn, slant and clip like every stroke.
//
// A glyph's grid point (gx, gy) lies gx/4 of the character's width right
// of the cell's origin and (gy - 1)/6 of its height above it: the glyphs'
// bodies run over x 0 to 4 and from the baseline at y 1 to the top at y 7,
// which SI's width and height (cap height) give. The next character is 1.5
// widths on and a line 2 heights down, as HP's label cell has it, plus ES's
// extra; with proportional spacing (SD's kind 2) each glyph starts where its
// ink does and the next comes its own width and a quarter width on (a
// blank, three quarters), about as tight as the proportional faces of the
// files' SD. SI gives the size in centimetres, SR in percent of P2 - P1 (the
// default 0.75 % by 1.5 %, so labels scale with IP as on HP's plotters), and
// without either a font's design does (fonts.cpp).
// DI and DR turn the text, SL slants it, LO places it around the pen: each
// line after a carriage return as if it were a label of its own.
// CR returns to the carriage-return point (where the pen was last put by a
// command other than a label, or by LO or DI), LF goes a line down, BS a cell
// back. A CR at a label's end leaves the pen at that point. The text's codes
// are read as label_text.cpp says.

#include <cmath>
#include <string>
#include <vector>

#include "driver/glyphs.h"
#include "hpgl/hpgl/interpreter.h"
#include "hpgl/numbers.h"

namespace xy::hpgl::hpgl {
namespace {

constexpr unsigned char kBoxGlyph = 127;

}  // namespace

double Interpreter::label_width() const {
  const LabelStyle& l = state.label;
  if (const auto size = font_size()) return size->x;
  if (!l.relative_size) return l.width;
  return std::fabs(state.scaling.p2.x - state.scaling.p1.x) * l.relative_width / 100;
}

double Interpreter::label_height() const {
  const LabelStyle& l = state.label;
  if (const auto size = font_size()) return size->y;
  if (!l.relative_size) return l.height;
  return std::fabs(state.scaling.p2.y - state.scaling.p1.y) * l.relative_height / 100;
}

// The unit vector of the text's run.
Point Interpreter::run_vector() const {
  const LabelStyle& l = state.label;
  double run = l.run, rise = l.rise;
  if (l.relative_direction) {
    run *= (state.scaling.p2.x - state.scaling.p1.x) / 100;
    rise *= (state.scaling.p2.y - state.scaling.p1.y) / 100;
  }
  const double length = std::hypot(run, rise);
  if (!(length > 0)) return {1, 0};
  return {run / length, rise / length};
}

LabelCell Interpreter::cell_of(const LabelCharacter& character) const {
  const double w = label_width(), extra = w * state.label.extra_space;
  if (!selected_font().proportional) return {w * 1.5 + extra, w, 0};
  // The gap is one grid unit (a quarter width); a blank is half a width.
  const double gap = w / 4;
  const driver::GlyphSpan span = driver::glyph_span(character.code);
  if (!span.inked) return {w / 2 + gap + extra, w / 2, 0};
  const double body = (span.right - span.left) * w / 4;
  return {body + gap + extra, body, -span.left * w / 4};
}

void Interpreter::draw_character(unsigned char code, Point at) {
  if (code < driver::kFirstGlyphCode) return;
  if (code > kBoxGlyph) code = kBoxGlyph;
  const Point run = run_vector();
  const Point up{-run.y, run.x};
  const double w = label_width(), h = label_height(), slant = state.label.slant;
  const auto place = [&](int gx, int gy) {
    const double ly = (gy - 1) * h / 6;
    const double lx = gx * w / 4 + slant * ly;
    return Point{at.x + lx * run.x + ly * up.x, at.y + lx * run.y + ly * up.y};
  };
  const std::uint8_t* const first = driver::find_glyph(code);
  if (*first & driver::kGlyphPenDown) move_to(place(0, 1));  // its first stroke starts there
  for (const std::uint8_t* glyph = first;; ++glyph) {
    const std::uint8_t byte = *glyph;
    const bool last = byte & driver::kGlyphLast;
    const Point p = place(byte & 7, (byte >> 3) & 7);
    if (byte & driver::kGlyphPenDown) {
      stroke_to(p);
    } else if (!last) {
      move_to(p);  // the closing move to (0, 0) is not made
    }
    if (last) break;
  }
}

double Interpreter::line_length(const std::vector<LabelCharacter>& text, std::size_t from) const {
  // Every glyph's advance but the last one's, which ends with its body.
  double length = 0;
  LabelCell last;
  for (std::size_t i = from; i < text.size(); ++i) {
    if (!text[i].glyph) {
      if (text[i].code == '\r' || text[i].code == '\n') break;
      continue;
    }
    length += last.advance;
    last = cell_of(text[i]);
  }
  return length + last.body;
}

void Interpreter::draw_label_text(const std::vector<LabelCharacter>& text) {
  const LabelStyle& l = state.label;
  const Point run = run_vector();
  const Point up{-run.y, run.x};
  const double w = label_width(), h = label_height();
  const double line = h * (2 + l.extra_line);
  // DV1 stacks the characters downwards, and its lines go on to the left
  // (the text's path turned a quarter clockwise, as a line feed below the
  // line is for horizontal text).
  const auto next_of = [&](const LabelCell& cell) {
    return l.vertical ? Point{-up.x * line, -up.y * line} : Point{run.x * cell.advance, run.y * cell.advance};
  };
  const double fixed_advance = w * (1.5 + l.extra_space);
  const Point feed = l.vertical ? Point{-run.x * fixed_advance, -run.y * fixed_advance} : Point{-up.x * line, -up.y * line};
  // A carriage return keeps the place across the lines: along `keep`.
  const Point keep = l.vertical ? run : up;
  int origin = l.origin;
  const bool offset = origin > 10;
  if (offset) origin -= 10;
  if (origin < 1 || origin > 9) origin = 1;
  const int column = (origin - 1) / 3, row = (origin - 1) % 3;  // 0 left, centre, right; 0 bottom
  // Where the line that starts at text[from] begins, along the run, from
  // the origin's point: each line is placed by its own length.
  const auto along_of = [&](std::size_t from) {
    if (l.vertical) return 0.0;
    const double length = line_length(text, from);
    double along = column == 0 ? 0 : column == 1 ? -length / 2 : -length;
    if (offset) along += column == 0 ? w / 2 : column == 2 ? -w / 2 : 0;
    return along;
  };
  double across = row == 0 ? 0 : row == 1 ? -h / 2 : -h;
  if (offset) across += row == 0 ? h / 2 : row == 2 ? -h / 2 : 0;
  // `line_start` is where the pen stands for the line before LO places it;
  // `at` where the next glyph goes once the line is placed.
  Point line_start = state.pen.at, at = line_start;
  bool placed = false;
  Point back{0, 0};  // what a backspace goes back: the last glyph's advance
  const Point start = state.pen.carriage_return;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const LabelCharacter c = text[i];
    if (c.glyph) {
      if (!placed) {
        const double along = along_of(i);
        at = {line_start.x + along * run.x + across * up.x, line_start.y + along * run.y + across * up.y};
        placed = true;
      }
      const LabelCell cell = cell_of(c);
      draw_character(c.code, {at.x + cell.shift * run.x, at.y + cell.shift * run.y});
      back = next_of(cell);
      at = {at.x + back.x, at.y + back.y};
    } else if (c.code == '\r') {
      // Back to the carriage-return point, as many lines on as the line is.
      const double lines = (line_start.x - start.x) * keep.x + (line_start.y - start.y) * keep.y;
      line_start = at = {start.x + lines * keep.x, start.y + lines * keep.y};
      placed = false;
    } else if (c.code == '\n') {
      line_start = {line_start.x + feed.x, line_start.y + feed.y};
      at = {at.x + feed.x, at.y + feed.y};
    } else if (c.code == 8) {
      at = {at.x - back.x, at.y - back.y};
    }
  }
  move_to(at);
}

// The label text up to the terminator (which ends the command: no ';' is
// looked for).
std::string Interpreter::read_label() {
  const LabelStyle& l = state.label;
  std::string text;
  bool cut = false;
  for (;;) {
    const int c = reader_.next_byte();
    if (c < 0) break;
    const bool terminator = static_cast<char>(c) == l.terminator;
    if (terminator && !l.print_terminator) break;
    if (text.size() < kLabelCapacity) {
      text.push_back(static_cast<char>(c));
    } else if (!cut) {
      cut = true;
      note_label_cut();
    }
    if (terminator) break;
  }
  reader_.put_back(';');
  return text;
}

// Said once a run on standard error, where the first one was cut; the
// summary counts them all.
void Interpreter::note_label_cut() {
  if (labels_cut++ > 0) return;
  report_->messages.push_back(
      "a label longer than " + std::to_string(kLabelCapacity) + " bytes was cut at byte " +
      std::to_string(reader_.bytes_taken() - 1) + " of the drawing: the rest of it was not drawn");
}

void Interpreter::label(const std::string& text) {
  const bool down = state.pen.down;
  const Point carriage_return = state.pen.carriage_return;
  const LineType line = state.line;
  state.line.solid = true;
  const bool polygon = state.polygon.open;
  state.polygon.open = false;
  draw_label_text(label_characters(text));
  state.polygon.open = polygon;
  state.line = line;
  state.pen.down = down;
  state.pen.carriage_return = carriage_return;
}

void Interpreter::cmd_lb() { label(read_label()); }

// BL keeps a label for PB to draw.
void Interpreter::cmd_bl() { buffered_label_ = read_label(); }
void Interpreter::cmd_pb() { label(buffered_label_); }

void Interpreter::cmd_si() {
  double width, height;
  LabelStyle& l = state.label;
  if (!reader_.next_number(width) || !reader_.next_number(height)) {
    l.relative_size = false;  // SI; is the 7475A's absolute default, or the font's size
    l.size_given = false;
    l.width = LabelStyle{}.width;
    l.height = LabelStyle{}.height;
    return;
  }
  l.size_given = true;
  l.relative_size = false;
  l.width = width * 400;  // cm to plotter units
  l.height = height * 400;
}

void Interpreter::cmd_sr() {
  double width, height;
  LabelStyle& l = state.label;
  l.relative_size = true;
  if (!reader_.next_number(width) || !reader_.next_number(height)) {
    l.size_given = false;  // the default, or the font's size
    l.relative_width = 0.75;
    l.relative_height = 1.5;
    return;
  }
  l.size_given = true;
  l.relative_width = width;
  l.relative_height = height;
}

// DI and DR: the label's direction as run and rise, absolute or relative
// to P1 and P2; without both numbers, along +X, absolute.
void Interpreter::read_direction(bool relative) {
  double run, rise;
  LabelStyle& l = state.label;
  state.pen.carriage_return = state.pen.at;
  if (!reader_.next_number(run) || !reader_.next_number(rise)) {
    l.run = 1;
    l.rise = 0;
    l.relative_direction = false;
    return;
  }
  l.relative_direction = relative;
  l.run = run;
  l.rise = rise;
}

void Interpreter::cmd_di() { read_direction(false); }
void Interpreter::cmd_dr() { read_direction(true); }

void Interpreter::cmd_dv() {
  double mode = 0;
  reader_.next_number(mode);
  state.label.vertical = mode == 1;
}

// LO: where labels stand around the pen; the carriage-return point is where
// the pen is now.
void Interpreter::cmd_lo() {
  double origin = 1;
  reader_.next_number(origin);
  state.label.origin = clamped_integer(origin);
  state.pen.carriage_return = state.pen.at;
}

void Interpreter::cmd_es() {
  double space = 0, line = 0;
  reader_.next_number(space);
  reader_.next_number(line);
  state.label.extra_space = space;
  state.label.extra_line = line;
}

void Interpreter::cmd_sl() {
  double slant = 0;
  reader_.next_number(slant);
  state.label.slant = std::isfinite(slant) ? slant : 0;
}

// CP spaces, lines: moves the pen by whole cells and lines; CP; is a
// carriage return and line feed.
void Interpreter::cmd_cp() {
  double spaces = 0, lines = 0;
  const Point run = run_vector();
  const Point up{-run.y, run.x};
  const double w = label_width(), h = label_height();
  const double advance = w * (1.5 + state.label.extra_space), line = h * (2 + state.label.extra_line);
  Point at = state.pen.at;
  if (!reader_.next_number(spaces)) {
    const Point start = state.pen.carriage_return;
    const double across = (at.x - start.x) * up.x + (at.y - start.y) * up.y - line;
    at = {start.x + across * up.x, start.y + across * up.y};
  } else {
    reader_.next_number(lines);
    at = {at.x + spaces * advance * run.x + lines * line * up.x,
          at.y + spaces * advance * run.y + lines * line * up.y};
  }
  const bool down = state.pen.down;
  const Point carriage_return = state.pen.carriage_return;
  move_to(at);
  state.pen.down = down;
  state.pen.carriage_return = carriage_return;
}

// DT t, mode: the byte right behind DT is the terminator (DT; the default
// ETX); mode 1 draws it as the label's last character.
void Interpreter::cmd_dt() {
  const int c = reader_.next_byte();
  if (c < 0) return;
  if (c == ';') {
    state.label.terminator = 3;
    state.label.print_terminator = false;
    return;
  }
  state.label.terminator = static_cast<char>(c);
  double mode = 1;
  const bool given = reader_.next_number(mode);
  state.label.print_terminator = given && mode == 0;
}

// SM c: the symbol drawn at every point of the P commands; SM; ends it.
void Interpreter::cmd_sm() {
  const int c = reader_.next_byte();
  if (c < 0) return;
  if (c == ';' || c <= 32) {
    state.label.symbol = 0;
    if (c != ';') reader_.put_back(c);
    return;
  }
  state.label.symbol = c;
}

}  // namespace xy::hpgl::hpgl
