/*
 * Keeps the strokes as one flat run of places with two parallel lists, firsts_ and styles_, which
 * gain an entry together at each pen-down. Moves always update the carriage's place but extend the
 * run only while the pen is down. placed() cuts the run back into strokes.
 */
#include "hpgl/stroke_collector.h"

#include <stdexcept>

#include "hpgl/numbers.h"

namespace xy::hpgl {

void StrokeCollector::begin(Place start, std::uint16_t step_delay) {
  clear();
  at_ = start;
  down_ = false;
  pen_ = 1;
  page_ = 1;
  step_delay_ = step_delay;
}

void StrokeCollector::add(Place place) {
  places_.push_back(place);
  bounds_.add({place.x, place.y});
}

void StrokeCollector::plot_to(float x, float y) {
  at_ = {x, y};
  if (down_) add(at_);
}

void StrokeCollector::set_pen(std::uint8_t code) {
  const bool down = code != 0;
  if (down == down_) return;
  down_ = down;
  if (!down) return;
  // Must precede add(), so that the index is that of the stroke's opening place. The style is
  // fixed here too: a pen change mid-stroke shows from the next stroke on.
  firsts_.push_back(static_cast<std::uint32_t>(places_.size()));
  styles_.push_back({pen_, step_delay_, page_});
  add(at_);
}

void StrokeCollector::new_page(int page, std::optional<int> pen) {
  page_ = static_cast<std::uint32_t>(page);
  pen_ = pen ? *pen : 0;
}

void StrokeCollector::draw_character(std::int16_t) {
  throw std::logic_error("the hpgl dialect drew a character of the plotter's font");
}

CarriagePlace StrokeCollector::carriage() const {
  return {static_cast<std::uint16_t>(round_to_step(at_.x)), static_cast<std::uint16_t>(round_to_step(at_.y))};
}

plan::Drawing StrokeCollector::placed(const plan::Placement& placement) const {
  plan::Drawing drawing;
  drawing.reserve(styles_.size(), places_.size());
  for (std::size_t stroke = 0; stroke < styles_.size(); ++stroke) {
    // With firsts_ {0, 3} and five places, stroke 0 takes places 0 to 2; stroke 1, the last, runs
    // to the end.
    const std::size_t end = stroke + 1 < firsts_.size() ? firsts_[stroke + 1] : places_.size();
    drawing.begin_stroke(styles_[stroke]);
    for (std::size_t i = firsts_[stroke]; i < end; ++i) drawing.add_point(placement.place({places_[i].x, places_[i].y}));
    drawing.end_stroke();
  }
  return drawing;
}

void StrokeCollector::clear() {
  places_ = {};
  firsts_ = {};
  styles_ = {};
  bounds_ = {};
}

}  // namespace xy::hpgl
