/*
 * Sets up a rehearsal's copies.
 */
#include "hpgl/rehearsal.h"

namespace xy::hpgl {

// `dialect` must stay declared last: its copy takes `motion` and `report`.
Rehearsal::Rehearsal(driver::Driver& plotter, const Dialect& copied)
    : port(plotter.port_byte()), driver(port, plotter), dialect(copied.copy_over(motion, report)) {}

}  // namespace xy::hpgl
