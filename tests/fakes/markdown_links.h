#pragma once
// The relative links of a Markdown text: the targets of `[text](target)`
// and `[text](target#part)` without the part, in order. Addresses
// (`https:`, `mailto:`) and links within the page (`#part`) are left out.

#include <string>
#include <vector>

namespace xy::testing {

inline std::vector<std::string> relative_links(const std::string& markdown) {
  std::vector<std::string> targets;
  for (std::size_t at = markdown.find("]("); at != std::string::npos; at = markdown.find("](", at)) {
    at += 2;
    const std::size_t end = markdown.find_first_of(")#:", at);
    if (end == std::string::npos) break;
    if (end == at || markdown[end] == ':') continue;
    if (markdown[end] == '#' && markdown.find(')', end) == std::string::npos) break;
    targets.push_back(markdown.substr(at, end - at));
  }
  return targets;
}

}  // namespace xy::testing
