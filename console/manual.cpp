// Manual control (menu key R): the arrow keys jog the pen one step at a time
// for as long as they are held, PgUp and PgDn lift and lower it, Esc or A
// returns to the menu.
//
// The hold loop. A press comes through the BIOS key buffer and makes the
// first step at once. From then on the loop no longer reads keys: it sets
// key_hold, so that the keyboard hook swallows everything the keyboard sends,
// and watches last_scan, the last byte from the keyboard controller. While
// that byte is the held key's make code (the keyboard's repeat) or the E0h
// prefix of the cursor block, the key is still down and each pass makes one
// more step; its break code, or any other key pressed meanwhile, ends the
// hold. Nothing pressed during a hold reaches the key buffer.
//
// Jogging runs with step_delay 0, so the work of a pass alone would set the
// pace: on a modern PC that is hundreds of thousands of pulses a second, far
// beyond what the motors follow. The passes are therefore spaced by the jog
// pacer (--jog-rate steps a second), which only sleeps: every byte and timer
// wait on the port stays as it is. A key script plays its holds unpaced.
//
// Manual control keeps its own copy of the pen's place (floats in plotter
// steps, as the interpreter keeps it: each step adds or takes exactly 1)
// and its pen state, moves the pen through the plotter side of pen motion,
// and leaves the place and pen to its caller: the menu's R tells the
// interpreter once, at the end; a pause's R travels back to where it
// paused.

#include "console/program.h"

namespace xy::console {
namespace {

using Indicator = void (screen::Screen::*)(int background, int foreground);

// An arrow key: the pen steps along one axis, up or down.
struct Jog {
  std::uint16_t code;  // the BIOS key code
  std::uint8_t make;   // the make code watched while it is held
  Indicator indicator;
  float hpgl::xy4140::PenPlace::*axis;
  bool toward_zero;  // Left and Down stop at 0; Up and Right have no limit
};

constexpr Jog kJogs[] = {
    {pc::key::kUp, pc::scan::kUp, &screen::Screen::show_up_indicator,
     &hpgl::xy4140::PenPlace::y, false},
    {pc::key::kDown, pc::scan::kDown, &screen::Screen::show_down_indicator,
     &hpgl::xy4140::PenPlace::y, true},
    {pc::key::kLeft, pc::scan::kLeft, &screen::Screen::show_left_indicator,
     &hpgl::xy4140::PenPlace::x, true},
    {pc::key::kRight, pc::scan::kRight, &screen::Screen::show_right_indicator,
     &hpgl::xy4140::PenPlace::x, false},
};

// A page key: one pen command, however long the key is held.
struct PenKey {
  std::uint16_t code;
  std::uint8_t make;
  Indicator lit;    // stays lit until the next pen key or leaving
  Indicator other;  // the other pen box, put back to normal
  std::uint8_t pen;  // set_pen code: 0 up, 4 down
};

constexpr PenKey kPenKeys[] = {
    {pc::key::kPageUp, pc::scan::kPageUp, &screen::Screen::show_pen_up_indicator,
     &screen::Screen::show_pen_down_indicator, 0},
    {pc::key::kPageDown, pc::scan::kPageDown, &screen::Screen::show_pen_down_indicator,
     &screen::Screen::show_pen_up_indicator, 4},
};

// Esc, A and a; Alt+A (1E00h), Ctrl+A (1E01h) and an A of any other scan
// code do not leave.
constexpr std::uint16_t kLeaveCodes[] = {pc::key::kEscape, 0x1E41, 0x1E61};

// A step toward 0 is taken only while the pen stands at least half a step
// above 0, so that the step never rounds below 0. On whole positions this is
// the test "above 0"; it differs only at a fraction below one half (left by
// a drawing, shown as 0), from which one step less would round to -1: a
// driver position of 65535, a run of the carriage the whole length of its
// axis.
bool may_step_toward_zero(float position) { return position >= 0.5f; }

// key_hold for the length of one hold, and the pace of its passes.
class Hold {
 public:
  Hold(pc::Keys& keys, system::JogPacer* pacer, hpgl::Checkpoint& checkpoint, std::uint8_t make)
      : keys_(keys), pacer_(pacer), checkpoint_(checkpoint), make_(make) {
    keys_.set_key_hold(true);
    if (pacer_) pacer_->start_hold();
  }
  ~Hold() { keys_.set_key_hold(false); }
  Hold(const Hold&) = delete;
  Hold& operator=(const Hold&) = delete;

  // Waits for the next pass to be due, then tells whether the key is still
  // down: last_scan, read afresh, is its make code or E0h.
  bool key_still_down() {
    if (pacer_) pacer_->wait_for_next_pass();
    // A held key may keep a loop going without a pulse (at a limit, or a
    // page key): a stop asked for meanwhile is acted on here.
    checkpoint_.at_hold_pass();
    const std::uint8_t scan = keys_.last_scan();
    return scan == make_ || scan == pc::scan::kExtended;
  }

 private:
  pc::Keys& keys_;
  system::JogPacer* pacer_;
  hpgl::Checkpoint& checkpoint_;
  std::uint8_t make_;
};

// One step of `jog` from `place`, unless it is at its limit.
void step(hpgl::PenMotion& motion, hpgl::xy4140::PenPlace& place, const Jog& jog) {
  float& position = place.*jog.axis;
  if (jog.toward_zero) {
    if (!may_step_toward_zero(position)) return;
    position = position - 1.0f;
  } else {
    position = position + 1.0f;
  }
  motion.plot_to(place.x, place.y);
}

}  // namespace

void Program::manual_control() {
  hpgl::xy4140::PenPlace place = interpreter.pen_place();
  // The interpreter is told where the pen is left however manual control
  // ends, a key script used up in it included.
  struct Told {
    hpgl::xy4140::Interpreter& interpreter;
    const hpgl::xy4140::PenPlace& place;
    ~Told() { interpreter.take_pen_place(place); }
  } told{interpreter, place};
  manual_control_from(place);
}

void Program::manual_control_from(hpgl::xy4140::PenPlace& place) {
  const hpgl::HeldStepDelay jog_speed(motion, 0);
  screen.set_rucne_lamp(true);
  screen.set_auto_lamp(false);
  if (place.pen_state == 'U')
    screen.show_pen_up_indicator(screen::kLitBackground, screen::kLitForeground);
  else
    screen.show_pen_down_indicator(screen::kLitBackground, screen::kLitForeground);

  for (;;) {
    const std::uint16_t code = keys_.read_key();
    for (const Jog& jog : kJogs) {
      if (jog.code != code) continue;
      (screen.*jog.indicator)(screen::kLitBackground, screen::kLitForeground);
      step(motion, place, jog);
      {
        Hold hold(keys_, jog_pacer_, checkpoint, jog.make);
        while (hold.key_still_down()) step(motion, place, jog);
      }
      (screen.*jog.indicator)(screen::kIndicatorBackground, screen::kIndicatorForeground);
    }
    for (const PenKey& pen : kPenKeys) {
      if (pen.code != code) continue;
      (screen.*pen.lit)(screen::kLitBackground, screen::kLitForeground);
      (screen.*pen.other)(screen::kIndicatorBackground, screen::kIndicatorForeground);
      motion.set_pen(pen.pen);
      place.pen_state = pen.pen == 0 ? 'U' : 'D';
      Hold hold(keys_, jog_pacer_, checkpoint, pen.make);
      while (hold.key_still_down()) {
      }
    }
    bool leave = false;
    for (const std::uint16_t leave_code : kLeaveCodes) leave = leave || code == leave_code;
    if (leave) break;
  }

  if (place.pen_state == 'U')
    screen.show_pen_up_indicator(screen::kIndicatorBackground, screen::kIndicatorForeground);
  else
    screen.show_pen_down_indicator(screen::kIndicatorBackground, screen::kIndicatorForeground);
  screen.set_window(1, 1, pc::kColumns, pc::kRows);
  screen.set_foreground(screen::kWhite);
  screen.set_auto_lamp(true);
  screen.set_rucne_lamp(false);
}

}  // namespace xy::console

namespace xy::console {

// The pen line is up meanwhile (the pen was lifted for the pause), and the
// pen travels up back to the paused place; the run's pen line comes back,
// and its own idea of the pen's place is not touched.
void Program::manual_control_at_pause(hpgl::CarriagePlace paused) {
  const std::uint8_t run_pen_bits = driver.state().pen_bits;
  driver.set_pen_line(0);
  hpgl::xy4140::PenPlace place{hpgl::plot_position_of(paused.x), hpgl::plot_position_of(paused.y), 'U'};
  manual_control_from(place);
  screen.set_auto_lamp(false);  // the run is not over

  driver.lift_pen_where_it_stands();
  driver.set_pen_line(0);
  motion.plot_to(hpgl::plot_position_of(paused.x), hpgl::plot_position_of(paused.y));
  driver.set_pen_line(run_pen_bits);
}

}  // namespace xy::console
