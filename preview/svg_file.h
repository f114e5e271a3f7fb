#pragma once
// The drawing's files, in one place: the scratch files its parts grow in
// while it is drawn (a spool each, so that memory stays the same whatever
// the drawing's size), and the SVG file itself, written whole through a
// temporary file in the same folder and a rename, so that a viewer never
// reads half a drawing.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "preview/svg_output.h"

namespace xy::preview {

// A growing part of the drawing's text in an unnamed scratch file.
class SvgSpool {
 public:
  SvgSpool();
  SvgSpool(const SvgSpool&) = delete;
  SvgSpool& operator=(const SvgSpool&) = delete;
  ~SvgSpool();

  // Where the part's text goes; buffered (flush_if_half_full in the waits).
  SvgOutput& out() { return *out_; }
  // An error message when the scratch file could not be made or written.
  std::string error() const;
  // Hands the text so far on to `to` (after what `to` holds already).
  bool copy_to(SvgOutput& to, int to_descriptor);

 private:
  int descriptor_ = -1;
  int open_error_ = 0;
  std::unique_ptr<SvgOutput> out_;
};

// Writes `path` whole by `render` through a temporary file beside it and a
// rename; `render` gets the output and its descriptor. An error message
// when it cannot, naming the path.
std::string write_whole_file(const std::string& path,
                             const std::function<void(SvgOutput&, int)>& render);

}  // namespace xy::preview
