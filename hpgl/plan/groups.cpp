/*
 * Sorts strokes by page and pen through counting. A first pass numbers the groups as they are met
 * and counts their strokes. Sorting by page settles the order drawn, running sums turn the counts
 * into ranges, and a last pass puts each stroke number into its group's range.
 */
#include "hpgl/plan/groups.h"

#include <algorithm>
#include <unordered_map>

namespace xy::hpgl::plan {
namespace {

std::uint64_t key_of(const StrokeStyle& style) {
  // The cast keeps a negative pen's sign bits out of the page's half.
  return (std::uint64_t{style.page} << 32) | static_cast<std::uint32_t>(style.pen);
}

}  // namespace

Grouping group_strokes(const Drawing& drawing) {
  // The group of each stroke, numbered as first met.
  std::vector<std::uint32_t> group_of(drawing.size());
  std::unordered_map<std::uint64_t, std::uint32_t> number_of;
  std::vector<Group> met;
  for (std::size_t i = 0; i < drawing.size(); ++i) {
    const StrokeStyle& style = drawing.style(i);
    const auto [found, added] = number_of.try_emplace(key_of(style), static_cast<std::uint32_t>(met.size()));
    if (added) met.push_back(Group{style.page, style.pen, 0, 0});
    group_of[i] = found->second;
    ++met[found->second].end;  // the count, for now
  }
  // Pages in the order they come; a page's groups stay in the order met.
  std::unordered_map<std::uint32_t, std::uint32_t> page_rank;
  for (const Group& group : met) page_rank.try_emplace(group.page, static_cast<std::uint32_t>(page_rank.size()));
  std::vector<std::uint32_t> drawn_order(met.size());
  for (std::uint32_t i = 0; i < met.size(); ++i) drawn_order[i] = i;
  std::stable_sort(drawn_order.begin(), drawn_order.end(), [&](std::uint32_t a, std::uint32_t b) {
    return page_rank.at(met[a].page) < page_rank.at(met[b].page);
  });

  Grouping grouping;
  std::vector<std::uint32_t> slot(met.size());
  std::uint32_t next = 0;
  for (const std::uint32_t number : drawn_order) {
    Group group = met[number];
    const std::uint32_t count = group.end;
    group.begin = next;
    group.end = next + count;
    slot[number] = next;
    next += count;
    grouping.groups.push_back(group);
  }
  grouping.members.resize(drawing.size());
  // The slot moves on as its group fills, and taking strokes by number keeps the file's order.
  // Pens 2, 1, 2 on one page give the ranges [0, 2) and [2, 3), and members 0, 2, 1.
  for (std::size_t i = 0; i < drawing.size(); ++i) grouping.members[slot[group_of[i]]++] = static_cast<std::uint32_t>(i);
  return grouping;
}

}  // namespace xy::hpgl::plan
