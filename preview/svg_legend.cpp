// The drawing's view and legend: which part of the bed the SVG shows (the
// whole travel, or the drawing's bounds with a margin), and the band below
// it that says what the colours, lines and rings mean, with a scale bar.
// Sizes are reckoned in steps and written as millimetres; the legend's
// text height follows the view's width, so it reads the same on an A3
// travel and on a drawing of a few millimetres.

#include <algorithm>
#include <cmath>
#include <string>
#include <utility>

#include "preview/pen_colours.h"
#include "preview/svg.h"

namespace xy::preview {
namespace {


// Steps as millimetres, "12.3", and as "12.3 mm".
std::string millimetre_number(double steps) {
  const auto tenths = static_cast<std::int64_t>(std::llround(steps));
  std::string text = std::to_string(tenths / 10);
  if (tenths % 10 != 0) text += "." + std::to_string(tenths % 10);
  return text;
}
std::string millimetre_text(double steps) { return millimetre_number(steps) + " mm"; }

// The longest of 1, 2, 5 times a power of ten millimetres within `most` steps.
std::int64_t scale_length(std::int64_t most) {
  std::int64_t best = 10;
  for (std::int64_t power = 10; power <= 100000; power *= 10)
    for (const std::int64_t factor : {1, 2, 5})
      if (power * factor <= most) best = power * factor;
  return best;
}

}  // namespace

SvgDrawing::View SvgDrawing::view() const {
  const plotter::Travel& travel = mechanism_.travel();
  View shown{-50, -50, travel.width + 100, travel.height + 100};
  plotter::StepBounds bounds = bounds_;
  if (drawing_) bounds.add(mechanism_.position());
  if (options_.fit && !bounds.empty) {
    const std::int64_t width = bounds.max_x - bounds.min_x, height = bounds.max_y - bounds.min_y;
    const std::int64_t margin = std::max<std::int64_t>(20, std::max(width, height) / 20);
    shown = View{bounds.min_x - margin, bounds.min_y - margin, width + 2 * margin,
                 height + 2 * margin};
  }
  shown.unit = std::clamp<std::int64_t>(shown.width / 70, 15, 60);
  // A narrow drawing gets a view as wide as the legend's widest entry, so
  // that no entry runs off the picture.
  std::int64_t widest = 0;
  for (const LegendEntry& entry : legend_entries(shown))
    widest = std::max(widest, entry_width(entry, shown.unit));
  if (shown.width < widest) {
    shown.left -= (widest - shown.width) / 2;
    shown.width = widest;
  }
  // The entries, row by row within the view's width.
  std::int64_t rows = 1, used = 0;
  for (const LegendEntry& entry : legend_entries(shown)) {
    const std::int64_t width = entry_width(entry, shown.unit);
    if (used > 0 && used + width > shown.width) ++rows, used = 0;
    used += width;
  }
  shown.legend_height = rows * 2 * shown.unit + shown.unit;
  return shown;
}

std::vector<SvgDrawing::LegendEntry> SvgDrawing::legend_entries(const View& view) const {
  std::vector<LegendEntry> entries;
  for (const auto& [pen, length] : lengths_) {
    const std::string name = pen == kNoPen ? "no pen" : "pen " + std::to_string(pen);
    entries.push_back({LegendEntry::Kind::kPen, pen, name + ": " + millimetre_text(length)});
  }
  entries.push_back({LegendEntry::Kind::kPenUp, 0, "pen-up travel: " + millimetre_text(pen_up_length_)});
  entries.push_back({LegendEntry::Kind::kLost, 0,
                     "steps lost: " + std::to_string(lost_.total()) + " (" +
                         std::to_string(lost_.marks().size()) + " marks)"});
  const plotter::Travel& travel = mechanism_.travel();
  entries.push_back({LegendEntry::Kind::kTravel, 0,
                     "travel " + millimetre_number(travel.width) +
                         " x " + millimetre_text(travel.height)});
  const std::int64_t scale = scale_length(view.width / 5);
  entries.push_back({LegendEntry::Kind::kScale, 0, millimetre_text(static_cast<double>(scale)), scale});
  for (const std::string& note : notes_) entries.push_back({LegendEntry::Kind::kNote, 0, note});
  return entries;
}

void SvgDrawing::set_notes(std::vector<std::string> notes) {
  notes_ = std::move(notes);
  ++changes_;
}

std::int64_t SvgDrawing::mark_width(const LegendEntry& entry, std::int64_t unit) {
  switch (entry.kind) {
    case LegendEntry::Kind::kScale: return entry.scale;
    case LegendEntry::Kind::kNote: return 0;  // text alone
    default: return 3 * unit;
  }
}

std::int64_t SvgDrawing::entry_width(const LegendEntry& entry, std::int64_t unit) {
  const std::int64_t mark = mark_width(entry, unit);
  return mark + unit + static_cast<std::int64_t>(entry.text.size()) * unit * 6 / 10 + 2 * unit;
}

void SvgDrawing::render_header(SvgOutput& out, const View& view) const {
  const plotter::Travel& travel = mechanism_.travel();
  const std::int64_t top = view.bottom + view.height;  // in steps, +Y up
  out.put("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
          "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"");
  out.millimetres(view.width);
  out.put("mm\" height=\"");
  out.millimetres(view.height + view.legend_height);
  out.put("mm\" viewBox=\"");
  out.millimetres(view.left);
  out.put(" ");
  out.picture_y(top);
  out.put(" ");
  out.millimetres(view.width);
  out.put(" ");
  out.millimetres(view.height + view.legend_height);
  out.put("\">\n<rect x=\"");
  out.millimetres(view.left);
  out.put("\" y=\"");
  out.picture_y(top);
  out.put("\" width=\"100%\" height=\"100%\" fill=\"white\"/>\n");
  // The travel: where the carriage can go, between its end stops.
  out.put("<rect id=\"travel\" x=\"0\" y=\"");
  out.picture_y(travel.height);
  out.put("\" width=\"");
  out.millimetres(travel.width);
  out.put("\" height=\"");
  out.millimetres(travel.height);
  out.put("\" fill=\"none\" stroke=\"#b0b0b0\" stroke-width=\"0.2\"/>\n");
}

void SvgDrawing::render_legend(SvgOutput& out, const View& view) const {
  const std::int64_t u = view.unit;
  out.put("<g id=\"legend\" font-family=\"sans-serif\" font-size=\"");
  out.millimetres(u);
  out.put("\" stroke-width=\"0.3\">\n");
  // Picture coordinates in steps: x right, y down from the view's bottom edge.
  std::int64_t x = view.left + u, row_top = -view.bottom + u / 2;
  for (const LegendEntry& entry : legend_entries(view)) {
    const std::int64_t width = entry_width(entry, u);
    if (x > view.left + u && x + width > view.left + view.width) x = view.left + u, row_top += 2 * u;
    const std::int64_t middle = row_top + u;
    const std::int64_t mark = mark_width(entry, u);
    auto line = [&](const char* style) {
      out.put("<line x1=\"");
      out.millimetres(x);
      out.put("\" y1=\"");
      out.millimetres(middle);
      out.put("\" x2=\"");
      out.millimetres(x + mark);
      out.put("\" y2=\"");
      out.millimetres(middle);
      out.put("\" ");
      out.put(style);
      out.put("/>");
    };
    out.put("<g>");
    switch (entry.kind) {
      case LegendEntry::Kind::kPen:
        if (entry.pen == kNoPen) {
          line("stroke=\"#808080\" stroke-opacity=\"0.5\" stroke-dasharray=\"1,1\"");
        } else {
          const std::string style = std::string("stroke=\"") + pen_colour(entry.pen) + "\"";
          line(style.c_str());
        }
        break;
      case LegendEntry::Kind::kPenUp:
        line("stroke=\"#3070e0\" stroke-width=\"0.1\" stroke-opacity=\"0.5\" stroke-dasharray=\"0.6,0.6\"");
        break;
      case LegendEntry::Kind::kLost:
        out.put("<circle cx=\"");
        out.millimetres(x + mark / 2);
        out.put("\" cy=\"");
        out.millimetres(middle);
        out.put("\" r=\"");
        out.millimetres(u * 6 / 10);
        out.put("\" fill=\"none\" stroke=\"#ff0000\"/>");
        break;
      case LegendEntry::Kind::kTravel:
        out.put("<rect x=\"");
        out.millimetres(x);
        out.put("\" y=\"");
        out.millimetres(middle - u / 2);
        out.put("\" width=\"");
        out.millimetres(mark);
        out.put("\" height=\"");
        out.millimetres(u);
        out.put("\" fill=\"none\" stroke=\"#b0b0b0\"/>");
        break;
      case LegendEntry::Kind::kScale:
        line("stroke=\"#000000\" stroke-width=\"0.5\"");
        break;
      case LegendEntry::Kind::kNote:
        break;
    }
    out.put("<text x=\"");
    out.millimetres(x + mark + u);
    out.put("\" y=\"");
    out.millimetres(middle + u * 4 / 10);
    out.put("\">");
    out.put(entry.text);
    out.put("</text></g>\n");
    x += width;
  }
  out.put("</g>\n");
}

}  // namespace xy::preview
