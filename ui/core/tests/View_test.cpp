/*
 * Checks the node trees that view modifiers and containers build, before any layout. A modifier
 * returns a new view whose node has the old one as a child, so the last modifier applied is the
 * outermost node. The tests walk down from there through children.
 */
#include "core/View.h"

#include <gtest/gtest.h>

namespace DrovanelUI {
namespace {

TEST(View, ModifiersWrapWithoutChangingTheView) {
  const View t = text("정보");
  const View padded = t.padding(4).id("info");
  EXPECT_EQ(t.node().kind(), NodeKind::text);
  EXPECT_EQ(padded.node().kind(), NodeKind::identity);
  ASSERT_EQ(padded.node().children.size(), 1u);
  const Node& pad = padded.node().children[0].node();
  EXPECT_EQ(pad.kind(), NodeKind::padding);
  // Compares addresses, not contents: wrapping must refer to the same text node instead of cloning
  // it.
  EXPECT_EQ(&pad.children[0].node(), &t.node());  // copies share the node
}

TEST(View, BackgroundAndOverlayKeepTheViewFirst) {
  // The modified view is child 0 and the added one child 1, for background and overlay alike. Code
  // that reads these nodes relies on that order.
  const View v = text("a").background(text("back")).overlay(text("over"));
  EXPECT_EQ(v.node().kind(), NodeKind::overlay);
  EXPECT_EQ(v.node().children[1].node().as<node::Text>().text, "over");
  const Node& back = v.node().children[0].node();
  EXPECT_EQ(back.kind(), NodeKind::background);
  EXPECT_EQ(back.children[0].node().as<node::Text>().text, "a");
  EXPECT_EQ(back.children[1].node().as<node::Text>().text, "back");
}

TEST(View, LabelAndValueMakeOneAccessibilityElement) {
  // The second modifier fills in the existing accessibility node, so the text is its direct child.
  const View v = text("켬").accessibilityLabel("자동 전환").accessibilityValue("켬");
  EXPECT_EQ(v.node().kind(), NodeKind::accessibility);
  const node::Accessibility& a = v.node().as<node::Accessibility>();
  EXPECT_EQ(a.label, "자동 전환");
  EXPECT_EQ(a.value, "켬");
  EXPECT_EQ(v.node().children[0].node().kind(), NodeKind::text);
  // A later label replaces the earlier one.
  EXPECT_EQ(v.accessibilityLabel("빠른 전환").node().as<node::Accessibility>().label, "빠른 전환");
}

TEST(View, StacksSpliceNestedGroups) {
  // Groups are flattened at any depth and the empty one vanishes, leaving four children in reading
  // order.
  const View v = vStack({text("a"), group({text("b"), group({text("c")}), group({})}), text("d")});
  ASSERT_EQ(v.node().children.size(), 4u);
  std::string order;
  for (const View& c : v.node().children) order += c.node().as<node::Text>().text;
  EXPECT_EQ(order, "abcd");
  // Outside a stack a group stays one node.
  EXPECT_EQ(zStack({group({text("a"), text("b")})}).node().children.size(), 1u);
  EXPECT_EQ(View().node().kind(), NodeKind::group);
}

}  // namespace
}  // namespace DrovanelUI
