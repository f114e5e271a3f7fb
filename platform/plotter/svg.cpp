#include "platform/plotter/svg.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "platform/system/output_file.h"

namespace xy::platform {
namespace {

// How far (in steps) the stored segments may pass from the carriage's path.
constexpr double kTolerance = 2.0;

constexpr double cross(double ax, double ay, double bx, double by) { return ax * by - ay * bx; }

// Colours of the pens, by pen number modulo 8 (pen 0 and pen 8 share grey).
constexpr const char* kPenColours[8] = {"#808080", "#000000", "#d00000", "#008000",
                                        "#0000d0", "#c000c0", "#e08000", "#008080"};

const char* pen_colour(std::int32_t pen) { return kPenColours[((pen % 8) + 8) % 8]; }

}  // namespace

// The SVG text goes out through a buffer of its own, with the numbers
// formatted by hand: a drawing of a million corners is written in a blink.
class SvgDrawing::Output {
 public:
  explicit Output(int descriptor) : descriptor_(descriptor) {}
  explicit Output(std::string* text) : text_(text) {}
  ~Output() { flush(); }

  void put(const char* text) { put(text, std::strlen(text)); }
  void put(const char* text, std::size_t length) {
    if (used_ + length > sizeof buffer_) flush();
    if (length > sizeof buffer_) return write_out(text, length);
    std::memcpy(buffer_ + used_, text, length);
    used_ += length;
  }
  void put(const std::string& text) { put(text.data(), text.size()); }
  // Steps as millimetres: one decimal, exact.
  void millimetres(std::int64_t steps) {
    char text[24];
    char* const end = text + sizeof text;
    char* at = end;  // filled from the right
    const bool negative = steps < 0;
    std::uint64_t magnitude = negative ? 0 - static_cast<std::uint64_t>(steps) : steps;
    const auto tenth = static_cast<char>('0' + magnitude % 10);
    magnitude /= 10;
    if (tenth != '0') {
      *--at = tenth;
      *--at = '.';
    }
    do {
      *--at = static_cast<char>('0' + magnitude % 10);
      magnitude /= 10;
    } while (magnitude != 0);
    if (negative) *--at = '-';
    put(at, static_cast<std::size_t>(end - at));
  }
  // A point as "x,y" in the picture's coordinates (Y down).
  void point(StepPoint p) {
    millimetres(p.x);
    put(",", 1);
    millimetres(-static_cast<std::int64_t>(p.y));
  }
  void number(std::uint64_t value) { put(std::to_string(value)); }

  bool flush() {
    if (used_ > 0) write_out(buffer_, used_);
    used_ = 0;
    return !failed_;
  }
  bool failed() const { return failed_; }
  int error() const { return error_; }

 private:
  void write_out(const char* data, std::size_t length) {
    if (text_) {
      text_->append(data, length);
      return;
    }
    while (length > 0 && !failed_) {
      const ssize_t written = ::write(descriptor_, data, length);
      if (written < 0 && errno == EINTR) continue;
      if (written <= 0) {
        failed_ = true;
        error_ = written < 0 ? errno : EIO;
        return;
      }
      data += written;
      length -= static_cast<std::size_t>(written);
    }
  }

  int descriptor_ = -1;
  std::string* text_ = nullptr;
  bool failed_ = false;
  int error_ = 0;
  std::size_t used_ = 0;
  char buffer_[1 << 16];
};

void SvgDrawing::start_stroke(StepPoint at) {
  store_.push_back(StepPoint{kHeader, pen_});
  store_.push_back(at);
  ++strokes_;
  drawing_ = true;
  anchor_ = at;
  has_candidate_ = false;
  cone_open_ = true;
}

void SvgDrawing::end_stroke(StepPoint at) {
  add_corner(at, kTolerance);
  if (has_candidate_) store_.push_back(candidate_);
  has_candidate_ = false;
  drawing_ = false;
}

bool SvgDrawing::fits(StepPoint at) const {
  const double vx = at.x - anchor_.x, vy = at.y - anchor_.y;
  if (vx == 0 && vy == 0) return false;  // back at the stored corner: a loop closes
  // A path that turns back by more than a right angle would lose its tip.
  const double forward = (at.x - candidate_.x) * static_cast<double>(candidate_.x - anchor_.x) +
                         (at.y - candidate_.y) * static_cast<double>(candidate_.y - anchor_.y);
  if (forward < 0) return false;
  if (cone_open_) return true;
  return cross(low_x_, low_y_, vx, vy) >= 0 && cross(vx, vy, high_x_, high_y_) >= 0;
}

// Narrows the directions from the anchor to those that pass within
// `tolerance` (t) of `at`: within asin(t / d) of its direction v, d = |v|. The
// edges are kept as unit vectors, so that an edge L needs to move only when
// v lies more than t beyond it (cross(L, v) > t); the new edge is then v
// turned by that angle, v * sqrt(d^2 - t^2) -/+ perpendicular(v) * t, whose
// length is d^2.
void SvgDrawing::accept(StepPoint at, double tolerance) {
  candidate_ = at;
  has_candidate_ = true;
  const double vx = at.x - anchor_.x, vy = at.y - anchor_.y;
  const double squared = vx * vx + vy * vy;
  if (squared <= tolerance * tolerance) return;  // near the anchor, any direction passes
  const bool move_low = cone_open_ || cross(low_x_, low_y_, vx, vy) > tolerance;
  const bool move_high = cone_open_ || cross(vx, vy, high_x_, high_y_) > tolerance;
  cone_open_ = false;
  if (!move_low && !move_high) return;
  const double along = std::sqrt(squared - tolerance * tolerance) / squared;
  const double across = tolerance / squared;
  if (move_low) low_x_ = vx * along + vy * across, low_y_ = vy * along - vx * across;
  if (move_high) high_x_ = vx * along - vy * across, high_y_ = vy * along + vx * across;
}

void SvgDrawing::add_corner(StepPoint at, double tolerance) {
  if (at == anchor_ && !has_candidate_) return;
  if (at == candidate_ && has_candidate_) {
    // Seen already: held closer now, when asked to be.
    if (tolerance < kTolerance) accept(at, tolerance);
    return;
  }
  if (!has_candidate_ || fits(at)) return accept(at, tolerance);
  store_.push_back(candidate_);
  anchor_ = candidate_;
  cone_open_ = true;
  accept(at, tolerance);
}

void SvgDrawing::pen_changed(StepPoint at, bool pen_down) {
  if (pen_down)
    start_stroke(at);
  else if (drawing_)
    end_stroke(at);
}

void SvgDrawing::turned(StepPoint at) {
  if (drawing_) add_corner(at, kTolerance);
}

void SvgDrawing::went_straight(StepPoint from, StepPoint to, const driver::StepLine& line) {
  if (!drawing_) return;
  const double tolerance = kTolerance - line.deviation();
  add_corner(from, tolerance);
  add_corner(to, tolerance);
}

void SvgDrawing::step_lost(StepPoint at, std::uint8_t step_code, std::uint32_t count) {
  if (lost_.size() > 0) {
    LostMark& mark = lost_.back();
    // The same stop, and the carriage has at most slid one step along it.
    if (mark.step_code == step_code && std::abs(at.x - mark.last.x) <= 1 &&
        std::abs(at.y - mark.last.y) <= 1) {
      mark.last = at;
      mark.count += count;
      return;
    }
  }
  lost_.push_back(LostMark{at, at, step_code, count});
}

void SvgDrawing::pen_inserted(std::optional<int> pen) {
  const std::int32_t next = pen ? static_cast<std::int32_t>(*pen) : kNoPen;
  if (next == pen_) return;
  const bool was_drawing = drawing_;
  const StepPoint at = mechanism_.position();
  if (was_drawing) end_stroke(at);
  pen_ = next;
  if (was_drawing) start_stroke(at);
}

void SvgDrawing::render_to(Output& out) const {
  const Travel& travel = mechanism_.travel();
  constexpr std::int64_t kMargin = 50;  // steps: 5 mm around the travel
  out.put("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
          "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"");
  out.millimetres(travel.width + 2 * kMargin);
  out.put("mm\" height=\"");
  out.millimetres(travel.height + 2 * kMargin);
  out.put("mm\" viewBox=\"");
  out.millimetres(-kMargin);
  out.put(" ");
  out.millimetres(-travel.height - kMargin);
  out.put(" ");
  out.millimetres(travel.width + 2 * kMargin);
  out.put(" ");
  out.millimetres(travel.height + 2 * kMargin);
  out.put("\">\n<rect x=\"");
  out.millimetres(-kMargin);
  out.put("\" y=\"");
  out.millimetres(-travel.height - kMargin);
  out.put("\" width=\"100%\" height=\"100%\" fill=\"white\"/>\n");
  // The travel: where the carriage can go, between its end stops.
  out.put("<rect id=\"travel\" x=\"0\" y=\"");
  out.millimetres(-travel.height);
  out.put("\" width=\"");
  out.millimetres(travel.width);
  out.put("\" height=\"");
  out.millimetres(travel.height);
  out.put("\" fill=\"none\" stroke=\"#b0b0b0\" stroke-width=\"0.2\"/>\n");

  out.put("<g id=\"strokes\" fill=\"none\" stroke-width=\"0.3\" stroke-linecap=\"round\" "
          "stroke-linejoin=\"round\">\n");
  std::optional<std::int32_t> group_pen;
  std::vector<StepPoint> points;
  const std::size_t size = store_.size();
  std::size_t index = 0;
  while (index < size) {
    const std::int32_t pen = store_[index].y;
    ++index;
    points.clear();
    while (index < size && store_[index].x != kHeader) points.push_back(store_[index++]);
    if (index == size && drawing_) {
      // The stroke under way: its last corner and the carriage's place.
      if (has_candidate_) points.push_back(candidate_);
      if (points.back() != mechanism_.position()) points.push_back(mechanism_.position());
    }
    if (pen != group_pen) {
      if (group_pen) out.put("</g>\n");
      group_pen = pen;
      if (pen == kNoPen) {
        out.put("<g class=\"no-pen\" stroke=\"#808080\" fill=\"#808080\" stroke-opacity=\"0.5\" "
                "fill-opacity=\"0.5\" stroke-dasharray=\"1,1\">\n");
      } else {
        out.put("<g class=\"pen-");
        out.put(std::to_string(pen));
        out.put("\" stroke=\"");
        out.put(pen_colour(pen));
        out.put("\" fill=\"");
        out.put(pen_colour(pen));
        out.put("\">\n");
      }
    }
    bool dot = true;
    for (const StepPoint& p : points) dot = dot && p == points.front();
    if (dot) {
      out.put("<circle cx=\"");
      out.millimetres(points.front().x);
      out.put("\" cy=\"");
      out.millimetres(-static_cast<std::int64_t>(points.front().y));
      out.put("\" r=\"0.15\"/>\n");
      continue;
    }
    out.put("<polyline fill=\"none\" points=\"");
    for (std::size_t i = 0; i < points.size(); ++i) {
      if (i) out.put(" ", 1);
      out.point(points[i]);
    }
    out.put("\"/>\n");
  }
  if (group_pen) out.put("</g>\n");
  out.put("</g>\n");

  if (lost_.size() > 0) {
    out.put("<g id=\"lost-steps\" fill=\"none\" stroke=\"#ff0000\" stroke-width=\"0.5\">\n");
    static constexpr const char* kStops[4] = {"Y-", "Y+", "X-", "X+"};
    for (std::size_t i = 0; i < lost_.size(); ++i) {
      const LostMark& mark = lost_[i];
      out.put("<g><title>");
      out.number(mark.count);
      out.put(mark.count == 1 ? " step lost at the " : " steps lost at the ");
      out.put(kStops[mark.step_code & 3]);
      out.put(" end stop</title><circle cx=\"");
      out.millimetres(mark.first.x);
      out.put("\" cy=\"");
      out.millimetres(-static_cast<std::int64_t>(mark.first.y));
      out.put("\" r=\"2\"/>");
      if (mark.last != mark.first) {
        out.put("<polyline stroke-width=\"1\" stroke-opacity=\"0.6\" points=\"");
        out.point(mark.first);
        out.put(" ", 1);
        out.point(mark.last);
        out.put("\"/>");
      }
      out.put("</g>\n");
    }
    out.put("</g>\n");
  }
  out.put("</svg>\n");
}

std::string SvgDrawing::render() const {
  std::string text;
  {
    Output out(&text);
    render_to(out);
  }
  return text;
}

SvgDrawing::Signature SvgDrawing::signature() const {
  Signature result;
  result.stored = store_.size();
  result.lost_marks = lost_.size();
  result.last_lost_count = lost_.size() > 0 ? lost_[lost_.size() - 1].count : 0;
  result.drawing = drawing_;
  if (drawing_) result.position = mechanism_.position();
  result.pen = pen_;
  return result;
}

std::string SvgDrawing::write(const std::string& path) {
  const Signature now = signature();
  if (written_ == now) return {};
  OutputFile file;
  if (auto reason = file.open(path); !reason.empty()) return "cannot create the drawing " + path + ": " + reason;
  {
    Output out(file.descriptor());
    render_to(out);
    if (!out.flush()) file.fail(out.error());
  }
  if (auto reason = file.commit(); !reason.empty()) return "writing the drawing " + path + " failed: " + reason;
  written_ = now;
  return {};
}

}  // namespace xy::platform
