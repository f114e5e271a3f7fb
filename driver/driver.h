#pragma once
// The plotter driver: the port byte and step pulse, the timer wait and the
// straight-line step generator, with the stroke font on top (font.cpp). It
// keeps the plotter's position in whole steps as two unsigned 16-bit numbers
// and knows nothing of HP-GL, floating point or the screen.
//
// A step is one byte on the data register (step code in bits 0-1, the pen in
// bit 2), a wait of `step_delay` timer periods, then the strobe (bit 3) set
// and cleared. Axes are never stepped together, and nothing is read back from
// the plotter but the data register's own last byte.

#include <array>
#include <cstddef>
#include <cstdint>
#include <exception>
#include <optional>

#include "driver/glyphs.h"
#include "driver/port.h"

namespace xy::driver {

// The speeds of the start-up (the initialization sets them; VS without a
// velocity brings the step wait back), in timer periods.
inline constexpr std::uint16_t kStartUpStepDelay = 4000;
inline constexpr std::uint16_t kStartUpPenDelay = 18000;

// The system's timing and port settings, read by the driver at every use.
// They change only through the driver's own operations (set_speeds and the
// like), which the program calls; no move of the driver changes them.
struct Settings {
  std::uint16_t step_delay = 0;  // timer periods before each strobe
  std::uint16_t pen_delay = 0;   // timer periods after each pen change
  std::uint16_t lpt_port = 0;    // I/O address of the data register
  std::uint16_t text_mode = 0;   // nonzero: the stroke font turned by 90 degrees
};

struct DriverState {
  std::uint16_t drv_x = 0;  // steps
  std::uint16_t drv_y = 0;
  std::uint8_t pen_bits = 0;  // 0 up, 4 down: OR-ed into every step byte
  std::uint8_t x_step_code = 0;
  std::uint8_t y_step_code = 0;
  std::uint8_t major_is_y = 0;
  // Stroke font: the current character cell and `char_matrix`.
  std::uint16_t char_origin_x = 0;
  std::uint16_t char_origin_y = 0;
  std::uint16_t m11 = 3, m12 = 0, m21 = 0, m22 = 3;  // low 8 bits used
  std::uint8_t overstrike = 0;
};

// What the driver has done, for the summary: never read by its own logic.
struct Counters {
  std::uint64_t pulses_x = 0;
  std::uint64_t pulses_y = 0;
  std::uint64_t pen_commands = 0;  // drv_pen calls
  std::uint64_t wait_periods = 0;  // timer periods the waits last on the plotter
};

// One move of a character of the stroke font: to the step place (x, y),
// its step bytes carrying the pen line `pen_bits`.
struct GlyphMove {
  std::uint16_t x, y;
  std::uint8_t pen_bits;
};

// The moves that draw one character, in order: the pen-up move to the
// glyph's start, the glyph's strokes and the pen-up move to the next cell
// (or the one move of a carriage return; none for a backspace).
struct CharacterMoves {
  static constexpr std::size_t kMost = kMostGlyphBytes + 2;  // a glyph and its two pen-up moves
  std::array<GlyphMove, kMost> moves;  // the first `count` of them
  std::size_t count = 0;
  const GlyphMove* begin() const { return moves.data(); }
  const GlyphMove* end() const { return moves.data() + count; }
};

class Driver {
 public:
  explicit Driver(Port& port) : port_(port) {}
  // A driver over `port` with the settings and in the state of `other`, its
  // counters at 0: a run rehearsed on a copy of the plotter.
  Driver(Port& port, const Driver& other)
      : settings_(other.settings_), state_(other.state_), port_(port) {}
  Driver(const Driver&) = delete;
  Driver& operator=(const Driver&) = delete;

  const Settings& settings() const { return settings_; }
  const DriverState& state() const { return state_; }
  Counters counters;

  // Moves in a straight line to the absolute step position (x, y); a move of
  // length zero rewrites the pen line from the port's byte and waits the pen
  // delay. A move the port cut short (a stop asked for, a failed port) is
  // not counted; the driver never throws, it returns.
  void drv_move_to(std::uint16_t x, std::uint16_t y);
  // Takes (x, y) as the current position, without motion or port access.
  void drv_set_position(std::uint16_t x, std::uint16_t y);
  // Sets the pen line (0 up, 4 down) alone on the port, then waits the pen delay.
  void drv_pen(std::uint16_t pen);
  // One raw step pulse with step code `code`; the position does not change.
  void drv_step(std::uint16_t code);
  // Draws one character (low byte of `ch`, bit 7 dropped) with the stroke
  // font in the cell at the driver's position and moves on, pen up, to the
  // next cell. 8 makes the next character overstrike this cell, 13 starts
  // the next line, the other codes below 16 are blank cells.
  void drv_draw_char(std::int16_t ch);
  // The moves drv_draw_char makes for `ch`, for a caller that makes them
  // one by one (make_glyph_move), with a look at the operator's requests
  // between them. The font's state (the cell, a pending overstrike) moves
  // on as drv_draw_char moves it.
  CharacterMoves character_moves(std::int16_t ch);
  // One move of a character: its pen line, then drv_move_to.
  void make_glyph_move(const GlyphMove& move);
  // Lifts the pen where it stands, outside the drawing's own commands (a
  // pause, the way out): the port's last byte with the pen bit cleared, then
  // the pen delay. Nothing at all when the pen line is up. pen_bits, which
  // the next step bytes carry, is not changed. True when the pen was down.
  bool lift_pen_where_it_stands();
  // Lowers it again after such a lift: the port's last byte with the pen bit
  // set, then the pen delay.
  void lower_pen_where_it_stands();
  // Stores the four factors of `char_matrix` (low 8 bits used); no motion.
  void drv_set_char_matrix(std::uint16_t m11, std::uint16_t m12, std::uint16_t m21,
                           std::uint16_t m22);

  // The step wait and the pen wait from now on, in timer periods.
  void set_speeds(std::uint16_t step_delay, std::uint16_t pen_delay);
  // The step wait alone from now on (VS, a label, text printing, jogging).
  void set_step_delay(std::uint16_t step_delay);
  // Nonzero turns the stroke font by 90 degrees (text printing).
  void set_text_mode(std::uint16_t text_mode) { settings_.text_mode = text_mode; }
  // The data register's I/O address, as the BIOS gave it (initialization).
  void set_lpt_port(std::uint16_t address) { settings_.lpt_port = address; }
  // The pen line the next step bytes carry (0 up, kPenBit down), without a
  // port access or a wait: a pen-up travel of the carriage while the pen is
  // lifted outside the drawing's commands, and the pen line it comes back to.
  void set_pen_line(std::uint8_t pen_bits) { state_.pen_bits = pen_bits; }
  // Takes `settings` and `state` (position, pen line, font) as its own: the
  // plotter has been brought to where a run rehearsed on a copy stands.
  void take_state(const Settings& settings, const DriverState& state);

  // The operator has put pen `pen` in by hand (SP), or taken every pen out
  // (nullopt): passed on to the plotter, whose drawing colours the strokes
  // by it. No port access, no wait.
  void pen_inserted(std::optional<int> pen) { port_.pen_inserted(pen); }
  // The byte the data register holds: the last one written.
  std::uint8_t port_byte() { return port_.read_data(); }
  // Told after every pulse of a move made pulse by pulse; nullptr: none.
  void set_pulse_listener(PulseListener* listener) { port_.set_pulse_listener(listener); }
  PulseListener* pulse_listener() const { return port_.pulse_listener(); }
  // What made the port fail, or null while it works (Port::failure).
  const std::exception_ptr& port_failure() const { return port_.failure(); }

 private:
  void step_pulse(std::uint8_t code);
  void pit_delay(std::uint16_t count);
  // Stroke font (font.cpp): the cell origin taken from the driver unless a
  // backspace holds it; the move of one glyph byte; the carriage return.
  void start_cell();
  GlyphMove glyph_move(std::uint8_t glyph_byte) const;
  GlyphMove new_line() const;

  Settings settings_;
  DriverState state_;
  Port& port_;
};

}  // namespace xy::driver
