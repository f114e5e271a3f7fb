// A drawing run that starts part way into its file (--start-at): the
// commands before the start are followed without moving the plotter, on a
// rehearsal (rehearsal.h). The state they leave, position, pen, coordinate
// mode, speeds, character size, pen number, is what the plotter would
// stand in had it drawn them. The plotter then travels there with the pen
// up, the operator is asked for the pen of the last SP, the pen comes down
// if those commands left it down, and the run goes on with the start
// command: from there on its pulses are those of a whole run.

#include <memory>

#include "hpgl/rehearsal.h"
#include "hpgl/run.h"

namespace xy::hpgl {
namespace {

bool is_start(const StartAt& at, std::uint64_t followed, long end_of_command) {
  if (at.by == StartAt::By::kCommand) return followed + 1 >= at.value;
  return static_cast<std::uint64_t>(end_of_command) > at.value;
}

// The commands before `at` followed on the rehearsal's dialect, the start
// command read: how many there were, the byte where the last of them ended,
// and whether the start was reached (when not, `commands` is the file's
// count).
struct Followed {
  bool reached = false;
  std::uint64_t commands = 0;
  long byte = 0;
};

Followed follow_to(Dialect& follower, const StartAt& at) {
  Followed followed;
  for (;;) {
    if (!follower.next_command()) return followed;
    const long end_of_command = follower.bytes_taken();
    if (is_start(at, followed.commands, end_of_command)) break;
    follower.execute_command();
    ++followed.commands;
    followed.byte = end_of_command;
  }
  followed.reached = true;
  return followed;
}

}  // namespace

bool DrawingRun::begin_part_way(Dialect& dialect, const StartAt& start, Progress& progress,
                                bool& following) {
  auto rehearsal = std::make_unique<Rehearsal>(driver_, dialect);
  const Followed followed = follow_to(*rehearsal->dialect, start);
  following = false;
  if (!followed.reached) {
    report_.messages.push_back("the start is behind the drawing's last command (it has " +
                       std::to_string(followed.commands) + "): nothing drawn");
    return false;
  }
  progress.done = followed.commands;
  progress.read = progress.done + 1;
  progress.done_byte = followed.byte;
  bring_plotter_to(*rehearsal, dialect);
  return true;
}

void DrawingRun::bring_plotter_to(Rehearsal& rehearsal, Dialect& dialect) {
  driver_.lift_pen_where_it_stands();
  driver_.set_pen_line(0);
  const driver::DriverState& there = rehearsal.driver.state();
  motion_.plot_to(plot_position_of(there.drv_x), plot_position_of(there.drv_y));
  if (rehearsal.port.asked_pen) motion_.change_pen(*rehearsal.port.asked_pen);
  dialect.take_state_of(*rehearsal.dialect);
  driver_.take_state(rehearsal.driver.settings(), there);
  if (rehearsal.port.read_data() & driver::kPenBit) driver_.lower_pen_where_it_stands();
}

}  // namespace xy::hpgl
