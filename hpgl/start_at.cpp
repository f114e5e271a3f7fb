// A drawing run that starts part way into its file (--start-at): the
// commands before the start are followed without moving the plotter, on a
// copy of the interpreter and the driver over a port that only remembers
// its last byte and the pen the last SP asked for. Their state — position,
// pen, coordinate mode, speeds, character size, pen number — is what the
// plotter would stand in had it drawn them. The plotter then travels there
// with the pen up, the operator is asked for the pen of the last SP, the pen
// comes down if those commands left it down, and the run goes on with the
// start command: from there on its pulses are those of a whole run.

#include "driver/port.h"
#include "hpgl/xy4140/interpreter.h"
#include "pc/screen_model.h"

namespace xy::hpgl::xy4140 {
namespace {

// The port of the commands followed.
class FollowingPort final : public driver::Port {
 public:
  explicit FollowingPort(std::uint8_t last) : last_(last) {}
  void write_data(std::uint8_t byte) override { last_ = byte; }
  std::uint8_t read_data() override { return last_; }
  void wait(std::uint16_t) override {}
  void step_pulse(std::uint8_t byte, std::uint16_t) override { last_ = byte; }
  void step_pulses(std::uint8_t byte, std::uint16_t, std::uint32_t pulses) override {
    if (pulses > 0) last_ = byte;
  }
  void step_line(const driver::StepLine& line, std::uint16_t) override {
    if (line.major > 0) last_ = line.last_byte();
  }
  void pen_inserted(std::optional<int> pen) override { asked_pen = pen; }

  // The pen the last SP asked for; unset when no SP came.
  std::optional<std::optional<int>> asked_pen;

 private:
  std::uint8_t last_;
};

// The keys of the commands followed: an SP's prompt is answered at once.
class AnsweringKeys final : public pc::Keys {
 public:
  void install_kbd_hook() override {}
  void restore_kbd_vector() override {}
  std::uint16_t read_key() override { return pc::key::kEnter; }
  bool key_waiting() override { return false; }
  std::uint8_t last_scan() override { return 0; }
  void set_key_hold(bool) override {}
};

bool is_start(const StartAt& at, std::uint64_t followed, std::uint64_t end_of_text) {
  if (at.by == StartAt::By::kCommand) return followed + 1 >= at.value;
  return end_of_text > at.value;
}

float plot_position_of(std::uint16_t steps) {
  return static_cast<float>(static_cast<std::int16_t>(steps));
}

}  // namespace

void Interpreter::follow_to(const StartAt& at, Followed& followed) {
  FollowingPort port(driver_.port_byte());
  driver::Driver plotter(port, driver_);
  pc::ScreenModel model;
  screen::Screen screen(model);
  AnsweringKeys keys;
  Interpreter follower(plotter, screen, keys, plot_file_);
  follower.state = state;

  for (;;) {
    follower.state.cmd_buf[0] = '\0';
    follower.state.cmd_length = 0;
    follower.state.cmd_too_long = false;
    if (follower.read_command() != 0) return;
    followed.start_text_bytes = follower.bytes_of_last_text();
    const std::uint64_t end_of_text =
        static_cast<std::uint64_t>(followed.byte) + followed.start_text_bytes;
    if (is_start(at, followed.commands, end_of_text)) break;
    follower.dispatch_command();
    ++followed.commands;
    followed.byte = static_cast<long>(end_of_text);
  }
  followed.reached = true;
  followed.state = follower.state;
  followed.settings = plotter.settings();
  followed.driver_state = plotter.state();
  followed.pen_down = (port.read_data() & driver::kPenBit) != 0;
  followed.asked_pen = port.asked_pen;
}

void Interpreter::bring_plotter_to(const Followed& followed) {
  driver_.lift_pen_where_it_stands();
  driver_.set_pen_line(0);
  plot_to(plot_position_of(followed.driver_state.drv_x),
          plot_position_of(followed.driver_state.drv_y));
  if (followed.asked_pen) pen_change_prompt(*followed.asked_pen);
  state = followed.state;
  driver_.take_state(followed.settings, followed.driver_state);
  if (followed.pen_down) driver_.lower_pen_where_it_stands();
}

}  // namespace xy::hpgl::xy4140
