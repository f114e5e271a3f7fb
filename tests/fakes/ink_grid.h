#pragma once
// The ink of a drawing as a grid of square cells (0.5 mm), row 0 at the
// top, cropped to the inked cells: read from a PBM that Ghostscript made of
// a generator's own rendering (tests/data/hpgl/make-corpus.sh), or made
// from the strokes of the program's SVG preview. Two grids are compared
// within a tolerance of a few cells, placed against each other where they
// match best (each device puts a drawing elsewhere on its paper).

#include <string>
#include <vector>

namespace xy::testing {

inline constexpr double kInkCellMillimetres = 0.5;

class InkGrid {
 public:
  InkGrid() = default;
  InkGrid(int width, int height) : width_(width), height_(height), cells_(static_cast<std::size_t>(width) * height) {}

  int width() const { return width_; }
  int height() const { return height_; }
  bool at(int column, int row) const {
    return column >= 0 && row >= 0 && column < width_ && row < height_ &&
           cells_[static_cast<std::size_t>(row) * width_ + column];
  }
  void set(int column, int row) {
    if (column >= 0 && row >= 0 && column < width_ && row < height_)
      cells_[static_cast<std::size_t>(row) * width_ + column] = true;
  }
  long inked() const;
  // Every cell within `radius` cells (across and along) of an inked one, on
  // a grid `radius` cells larger on every side: its cell (c + radius,
  // r + radius) is this grid's (c, r).
  InkGrid dilated(int radius) const;

 private:
  int width_ = 0, height_ = 0;
  std::vector<bool> cells_;
};

// A PBM (P4) file's pixels as cells; empty when the file does not read.
InkGrid read_pbm(const std::string& path);

// The pen-down strokes (polylines and dots) of the program's SVG, drawn a
// cell wide and cropped to their ink.
InkGrid ink_of_svg(const std::string& svg);

// How two drawings' ink agrees: of each one's inked cells, the share that
// lies within the tolerance of the other's ink, the two placed where the
// shares' sum is highest (within `shift` cells of their lower left corners
// put together).
struct InkAgreement {
  double ours_on_theirs = 0;  // of our ink, the share on theirs: nothing drawn that should not be
  double theirs_on_ours = 0;  // of their ink, the share on ours: nothing missing
};
InkAgreement compare_ink(const InkGrid& ours, const InkGrid& theirs, int tolerance, int shift);

}  // namespace xy::testing
