#pragma once
// Lays views out with the test text engine and finds their nodes.
#include <gtest/gtest.h>

#include <string_view>

#include "core/Layout.h"
#include "testing/Harness.h"

namespace Drovanel {

class Laid {
 public:
  Laid(const DrovanelUI::View& view, DrovanelUI::Size size)
      : engine_(DrovanelUI::testTextEngine()), tree_(engine_.layout(view, size)) {}
  const DrovanelUI::LayoutTree& tree() const { return tree_; }
  const DrovanelUI::LayoutNode& text(std::string_view s) const { return at(tree_.findText(s)); }
  const DrovanelUI::LayoutNode& id(std::string_view s) const { return at(tree_.findId(s)); }
  // The frame of the node with the id, or of the text.
  DrovanelUI::Rect operator[](std::string_view s) const {
    const int i = tree_.findId(s);
    return (i >= 0 ? at(i) : text(s)).frame;
  }
  const DrovanelUI::LayoutNode& root() const { return tree_[0]; }
  // The first node of kind under node i (i included).
  int first(int i, DrovanelUI::NodeKind kind) const {
    for (int j = i; j < tree_[i].subtreeEnd; ++j) {
      if (tree_[j].kind() == kind) return j;
    }
    return -1;
  }

 private:
  const DrovanelUI::LayoutNode& at(int i) const {
    EXPECT_GE(i, 0);
    return tree_[std::size_t(i < 0 ? 0 : i)];
  }
  DrovanelUI::LayoutEngine engine_;
  const DrovanelUI::LayoutTree& tree_;
};

}  // namespace Drovanel
