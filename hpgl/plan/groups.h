#pragma once
// The strokes of a drawing grouped for the operator: page by page, and on
// each page pen by pen, the pens in the order the page first uses them. So
// each pen is asked for once a page, and a plan orders only within a group.

#include <cstdint>
#include <vector>

#include "hpgl/plan/drawing.h"

namespace xy::hpgl::plan {

struct Group {
  std::uint32_t page = 1;
  std::int32_t pen = 1;
  std::uint32_t begin = 0, end = 0;  // the group's strokes: members[begin] to members[end - 1]
  std::size_t size() const { return end - begin; }
};

struct Grouping {
  std::vector<Group> groups;          // in the order they are drawn
  std::vector<std::uint32_t> members;  // stroke numbers, group by group, each in the file's order
};

// The groups of `drawing`: pages in the order they come, pens in the order
// of their first use on the page.
Grouping group_strokes(const Drawing& drawing);

}  // namespace xy::hpgl::plan
