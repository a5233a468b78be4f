#pragma once
// Looks things up in a headless host's tree: texts, their counts, the
// nodes above a node.
#include <string>
#include <string_view>
#include <vector>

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

// The nearest node of kind above node i (i excluded), or -1.
inline int above(const DrovanelUI::LayoutTree& t, int i, DrovanelUI::NodeKind kind) {
  for (int j = i < 0 ? -1 : t[std::size_t(i)].parent; j >= 0; j = t[std::size_t(j)].parent) {
    if (t[std::size_t(j)].kind() == kind) return j;
  }
  return -1;
}

// The texts in the subtree of node i, in tree order.
inline std::vector<std::string> textsUnder(const DrovanelUI::LayoutTree& t, int i) {
  std::vector<std::string> out;
  if (i < 0) return out;
  for (int j = i; j < t[std::size_t(i)].subtreeEnd; ++j) {
    if (t[std::size_t(j)].kind() == DrovanelUI::NodeKind::text) {
      out.push_back(t[std::size_t(j)].node->as<DrovanelUI::node::Text>().text);
    }
  }
  return out;
}

}  // namespace Drovanel
