#pragma once
// The plotter side of pen motion: every PenMotion call made at once on the
// driver and the screen. plot_to shows the place on rows 12 and 13 (or,
// while no one looks at the screen, keeps it for the end of the run) and
// moves the driver there; set_pen is the driver's pen line; a character of
// the stroke font is its moves one by one; a pen change or new paper is
// asked for on rows 23 and 24 and waits for a key.
//
// Every move passes the checkpoint (checkpoint.h) before it begins, and
// every operation of the driver after it has ended: the operator's
// requests are acted on there, between two moves, never inside one.

#include <cstdint>
#include <functional>
#include <optional>
#include <utility>

#include "driver/driver.h"
#include "hpgl/checkpoint.h"
#include "hpgl/pen_motion.h"
#include "pc/keys.h"
#include "screen/screen.h"
#include "screen/status_rows.h"

namespace xy::hpgl {

// A driver position as the float plot position that rounds to it.
inline float plot_position_of(std::uint16_t steps) {
  return static_cast<float>(static_cast<std::int16_t>(steps));
}

class PlotterMotion final : public PenMotion {
 public:
  // None of these is owned.
  PlotterMotion(driver::Driver& driver, screen::Screen& screen, pc::Keys& keys,
                Checkpoint& checkpoint)
      : driver_(driver), screen_(screen), keys_(keys), checkpoint_(checkpoint) {}

  // True while no one looks at the screen (a batch run): the x= and y=
  // fields are painted once, with the last place, by
  // show_deferred_position, instead of at every move.
  bool defer_position = false;
  // Called when a page after the first begins, with its number, once the
  // operator has put in new paper and before the pen is told.
  std::function<void(int page)> page_started;

  void plot_to(float x, float y) override;
  void plot_to_steps(std::int16_t x, std::int16_t y) override;
  void set_pen(std::uint8_t code) override;
  void change_pen(std::optional<int> pen) override;
  void new_page(int page, std::optional<int> pen) override;
  void draw_character(std::int16_t ch) override;
  void set_char_matrix(std::uint16_t m11, std::uint16_t m12, std::uint16_t m21,
                       std::uint16_t m22) override;
  void set_step_delay(std::uint16_t periods) override { driver_.set_step_delay(periods); }
  std::uint16_t step_delay() const override { return driver_.settings().step_delay; }
  CarriagePlace carriage() const override { return {driver_.state().drv_x, driver_.state().drv_y}; }

  // Paints the x= and y= deferred (defer_position): the last place sent to
  // the driver. Nothing when none is pending.
  void show_deferred_position();

 private:
  driver::Driver& driver_;
  screen::Screen& screen_;
  screen::StatusRows rows_{screen_};
  pc::Keys& keys_;
  Checkpoint& checkpoint_;
  std::optional<std::pair<std::int16_t, std::int16_t>> deferred_position_;
};

}  // namespace xy::hpgl
