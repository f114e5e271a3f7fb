/*
 * Reads the plan and placement options into a PlanRequest in two stages. take_plan_option handles
 * one option at a time and checks its value alone; check_plan_request then judges the combination,
 * once the dialect and the size of the travel are known. Both report by returned text, where an
 * empty string means success. The optional fields keep "not given" apart from any given value,
 * which the second stage depends on.
 */
#include "input/plan_options.h"

#include <charconv>
#include <cmath>
#include <cstdio>

namespace xy::input {
namespace {

// The farthest a drawing may be moved, and the largest and smallest
// factors it may be scaled by: far beyond any travel, within what the
// placement's arithmetic holds exactly.
constexpr double kMostOffset = 10000.0;  // mm
constexpr double kMostScale = 1000.0;
constexpr double kLeastScale = 0.001;

// The whole text must be one finite number: the end check refuses 10mm, and isfinite is needed
// because from_chars also reads inf and nan.
bool parse_number(std::string_view text, double& value) {
  const auto [end, status] = std::from_chars(text.data(), text.data() + text.size(), value);
  return status == std::errc() && end == text.data() + text.size() && std::isfinite(value);
}

std::string take_offset(const std::string& text, PlanRequest& request) {
  const auto comma = text.find(',');
  double x = 0, y = 0;
  // The text is split at the first comma, so 1,2,3 fails on its second half, 2,3. Both halves are
  // checked before either is stored, so the two offsets are set together or not at all.
  if (comma == std::string::npos || !parse_number(std::string_view(text).substr(0, comma), x) ||
      !parse_number(std::string_view(text).substr(comma + 1), y) || std::fabs(x) > kMostOffset ||
      std::fabs(y) > kMostOffset)
    return "--offset " + text + ": give X,Y in mm, as 20,-15 (each within 10000)";
  request.offset_x = x;
  request.offset_y = y;
  return {};
}

}  // namespace

bool is_plan_flag(std::string_view name) { return name == "--optimize" || name == "--fit"; }

bool is_plan_option(std::string_view name) {
  return is_plan_flag(name) || name == "--margin" || name == "--scale" || name == "--rotate" ||
         name == "--offset" || name == "--origin";
}

std::string take_plan_option(std::string_view name, const std::string& value, PlanRequest& request) {
  // Set before the value is checked, and by the first option only; any() rests on it, and
  // check_plan_request names this option when the dialect is wrong.
  if (request.first_given.empty()) request.first_given = std::string(name);
  double number = 0;
  if (name == "--optimize") {
    request.optimize = true;
  } else if (name == "--fit") {
    request.fit = true;
  } else if (name == "--margin") {
    if (!parse_number(value, number) || number < 0)
      return "--margin " + value + ": give the margin in mm, 0 or more";
    request.margin = number;
  } else if (name == "--scale") {
    if (!parse_number(value, number) || number < kLeastScale || number > kMostScale)
      return "--scale " + value + ": give a factor from 0.001 to 1000";
    request.scale = number;
  } else if (name == "--rotate") {
    // Comparing the text with the four accepted spellings means stoi below cannot throw, and forms
    // such as 090 or -90 are refused.
    if (value != "0" && value != "90" && value != "180" && value != "270")
      return "--rotate " + value + ": give 0, 90, 180 or 270 (degrees counter-clockwise)";
    request.rotation = std::stoi(value);
  } else if (name == "--offset") {
    return take_offset(value, request);
  } else if (name == "--origin") {
    if (value != "pen" && value != "travel") return "--origin " + value + ": give pen or travel";
    request.origin = value == "pen" ? DrawingOrigin::kPen : DrawingOrigin::kTravel;
  }
  return {};
}

std::string check_plan_request(const PlanRequest& request, bool hpgl, double travel_width, double travel_height) {
  if (!request.any()) return {};
  if (!hpgl)
    return request.first_given + " works with --dialect hpgl only: the plan and the placement are the hpgl "
                                 "dialect's";
  // --fit chooses the scale and the place itself.
  if (request.fit && request.scale) return "--fit cannot go with --scale: it chooses the scale itself";
  // Testing offset_x alone is enough, since take_offset sets both offsets together.
  if (request.fit && request.offset_x) return "--fit cannot go with --offset: it centres the drawing itself";
  // Only pen conflicts: --origin travel may be given with --fit.
  if (request.fit && request.origin == DrawingOrigin::kPen)
    return "--fit cannot go with --origin pen: it centres the drawing on the travel";
  if (request.margin && !request.fit) return "--margin needs --fit";
  const double margin = request.margin.value_or(kDefaultMargin);
  // The margin is taken from both sides, so a margin of 10 on a travel 20 mm wide leaves 0 and is
  // refused.
  if (request.fit && (2 * margin >= travel_width || 2 * margin >= travel_height)) {
    char text[160];
    std::snprintf(text, sizeof text, "--margin %g leaves no room on the travel of %g x %g mm", margin, travel_width,
                  travel_height);
    return text;
  }
  return {};
}

}  // namespace xy::input
