#pragma once
// The command line's options of the plan and the placement (the hpgl
// dialect): --optimize, --fit, --margin MM, --scale F, --rotate
// 0|90|180|270, --offset X,Y (mm) and --origin pen|travel, each read and
// checked on its own, and then together.

#include <optional>
#include <string>
#include <string_view>

namespace xy::input {

// The margin of --fit on every side when none is given, in mm.
inline constexpr double kDefaultMargin = 10.0;

// Where the drawing's origin is put (--origin).
enum class DrawingOrigin { kTravel, kPen };

struct PlanRequest {
  bool optimize = false;
  bool fit = false;
  std::optional<double> margin;  // mm
  std::optional<double> scale;
  std::optional<int> rotation;   // degrees counter-clockwise
  std::optional<double> offset_x, offset_y;  // mm
  std::optional<DrawingOrigin> origin;
  // The first of them given, as the command line named it; empty: none.
  std::string first_given;

  bool any() const { return !first_given.empty(); }
};

// True when `name` is one of the options above.
bool is_plan_option(std::string_view name);
// True when `name` takes no value (--optimize, --fit).
bool is_plan_flag(std::string_view name);

// Takes option `name` with `value` (empty for a flag) into `request`: an
// error message naming what is wrong, or empty.
std::string take_plan_option(std::string_view name, const std::string& value, PlanRequest& request);

// The options together, for `hpgl`: whether the drawing is read in the
// hpgl dialect, on a travel of `travel_width` by `travel_height` mm. An
// error message, or empty.
std::string check_plan_request(const PlanRequest& request, bool hpgl, double travel_width, double travel_height);

}  // namespace xy::input
