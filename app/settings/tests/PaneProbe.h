#pragma once
// Counts in a laid-out tree: texts showing a string, nodes of a kind.
#include <string_view>

#include "core/Layout.h"
#include "core/View.h"

namespace Drovanel {

inline int countText(const DrovanelUI::LayoutTree& t, std::string_view s) {
  int n = 0;
  for (std::size_t i = 0; i < t.size(); ++i) {
    if (t[i].kind() == DrovanelUI::NodeKind::text &&
        t[i].node->as<DrovanelUI::node::Text>().text == s) {
      ++n;
    }
  }
  return n;
}

inline int countKind(const DrovanelUI::LayoutTree& t, DrovanelUI::NodeKind kind) {
  int n = 0;
  for (std::size_t i = 0; i < t.size(); ++i) n += t[i].kind() == kind;
  return n;
}

}  // namespace Drovanel
