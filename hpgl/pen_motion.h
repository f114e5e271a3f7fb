#pragma once
// Pen motion: what a dialect makes of its commands. A dialect never drives
// the plotter itself; it tells a PenMotion where the pen goes, when it
// comes down or up, when the operator changes the pen or the paper, which
// characters of the plotter's stroke font it draws, and the speed and the
// character size they are drawn at.
//
// The plotter side (PlotterMotion) makes each of them at once: the
// position shown, the driver's moves and pen lines, the prompts. A stage
// between a dialect and the plotter (the planner of the hpgl dialect) may
// implement it too, to collect the strokes of a page and hand them on to
// the plotter side in an order of its own.

#include <cstdint>
#include <optional>

namespace xy::hpgl {

// A place of the carriage in whole steps, as the driver keeps it.
struct CarriagePlace {
  std::uint16_t x = 0, y = 0;
  bool operator==(const CarriagePlace&) const = default;
};

class PenMotion {
 public:
  virtual ~PenMotion() = default;

  // Moves the pen in a straight line to the plot position (x, y), in
  // plotter steps with the fraction kept: each rounded to a whole step
  // (floor(v + 0.5), the low 16 bits kept), shown as x= and y= on rows 12
  // and 13, then driven there.
  virtual void plot_to(float x, float y) = 0;
  // The same for a place already in whole steps.
  virtual void plot_to_steps(std::int16_t x, std::int16_t y) = 0;
  // The pen line: 0 lifts the pen, 4 lowers it; the pen delay is waited
  // either way.
  virtual void set_pen(std::uint8_t code) = 0;
  // The operator is asked to put pen `pen` in by hand (nullopt: to take
  // every pen out) and presses a key; the plotter is told of the pen.
  virtual void change_pen(std::optional<int> pen) = 0;
  // The operator is asked for a new sheet and presses a key; page `page`
  // of the drawing (2 for the second) begins, with pen `pen` in.
  virtual void new_page(int page, std::optional<int> pen) = 0;
  // One character of the stroke font (low byte of `ch`) in the cell where
  // the carriage stands, the driver's font rules.
  virtual void draw_character(std::int16_t ch) = 0;
  // The stroke font's size: the factors of char_matrix (low 8 bits used).
  virtual void set_char_matrix(std::uint16_t m11, std::uint16_t m12, std::uint16_t m21,
                               std::uint16_t m22) = 0;
  // The step wait from now on, in timer periods; and the one in force.
  virtual void set_step_delay(std::uint16_t periods) = 0;
  virtual std::uint16_t step_delay() const = 0;
  // Where the carriage stands: the whole steps the last move went to.
  virtual CarriagePlace carriage() const = 0;
};

// The step wait held at `periods` for as long as this lives, then put
// back, however the scope ends: a label, text printing, jogging.
class HeldStepDelay {
 public:
  HeldStepDelay(PenMotion& motion, std::uint16_t periods)
      : motion_(motion), kept_(motion.step_delay()) {
    motion_.set_step_delay(periods);
  }
  ~HeldStepDelay() { motion_.set_step_delay(kept_); }
  HeldStepDelay(const HeldStepDelay&) = delete;
  HeldStepDelay& operator=(const HeldStepDelay&) = delete;

 private:
  PenMotion& motion_;
  std::uint16_t kept_;
};

}  // namespace xy::hpgl
