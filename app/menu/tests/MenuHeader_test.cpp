#include "menu/MenuHeader.h"

#include <gtest/gtest.h>

#include <string>
#include <variant>

#include "core/Layout.h"
#include "design/Tokens.h"
#include "testing/Harness.h"

namespace Drovanel {
namespace {

using DrovanelUI::Appearance;
using DrovanelUI::LayoutTree;
using DrovanelUI::NodeKind;
using DrovanelUI::Rect;

struct Laid {
  explicit Laid(const MenuHeader& header)
      : engine(DrovanelUI::testTextEngine()), tree(engine.layout(header, MenuHeader::size)) {}
  Rect frame(const char* id) const { return tree[std::size_t(tree.findId(id))].frame; }
  // The first node of kind under the node with the id.
  const DrovanelUI::LayoutNode& first(const char* id, NodeKind kind) const {
    const int i = tree.findId(id);
    for (int j = i; j < tree[std::size_t(i)].subtreeEnd; ++j) {
      if (tree[std::size_t(j)].kind() == kind) return tree[std::size_t(j)];
    }
    ADD_FAILURE() << id;
    return tree[0];
  }
  DrovanelUI::LayoutEngine engine;
  const LayoutTree& tree;
};

TEST(MenuHeaderTest, ChipShowsTheStateInItsColours) {
  struct Row {
    bool on;
    bool korean;
    const char* chip;
    Color ink;
    Color fill;
  };
  const Row rows[] = {
      {false, true, "쉼", K3::ink2(), K3::track()},
      {false, false, "쉼", K3::ink2(), K3::track()},
      {true, true, "가", K3::indigo(), K3::indigoSoft()},
      {true, false, "A", K3::indigo(), K3::indigoSoft()},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(std::string(r.chip) + (r.korean ? " korean" : " english"));
    const MenuHeader header{123, r.korean, r.on};
    EXPECT_EQ(header.texts().chip, r.chip);
    EXPECT_EQ(header.texts().caption, "아낀 한/영 키");
    Laid l(header);
    const DrovanelUI::LayoutNode& text = l.first("chip", NodeKind::text);
    EXPECT_EQ(text.node->as<DrovanelUI::node::Text>().text, r.chip);
    ASSERT_TRUE(text.env.foreground);
    ASSERT_TRUE(std::holds_alternative<Color>(*text.env.foreground));
    EXPECT_EQ(std::get<Color>(*text.env.foreground), r.ink);
    const DrovanelUI::node::ShapeFill& back =
        l.first("chip", NodeKind::shape).node->as<DrovanelUI::node::ShapeFill>();
    ASSERT_TRUE(back.fill && std::holds_alternative<Color>(*back.fill));
    EXPECT_EQ(std::get<Color>(*back.fill), r.fill);
    EXPECT_EQ(back.shape.cornerRadius, 7);
    EXPECT_EQ(l.frame("chip").size(), (DrovanelUI::Size{28, 24}));
  }
}

TEST(MenuHeaderTest, CountsReadCompactAndTheChipKeepsItsDistance) {
  struct Row {
    std::int64_t count;
    const char* shown;
  };
  const Row rows[] = {{0, "0"}, {9999, "9,999"}, {12345, "1.2만"}, {1234567, "123만"}};
  for (const Row& r : rows) {
    SCOPED_TRACE(r.shown);
    const MenuHeader header{r.count, true, true};
    EXPECT_EQ(header.texts().count, r.shown);
    Laid l(header);
    EXPECT_GE(l.tree.findText(r.shown), 0);
    const Rect caption = l.frame("caption");
    const Rect chip = l.frame("chip");
    const Rect count = l.frame("count");
    EXPECT_GE(chip.minX() - caption.maxX(), 4);
    EXPECT_DOUBLE_EQ(chip.maxX(), 250 - 14);  // pushed to the trailing inset
    EXPECT_DOUBLE_EQ(caption.minX() - count.maxX(), 6);
    // Count and caption share their first baseline.
    const auto& c = l.first("count", NodeKind::text);
    const auto& k = l.first("caption", NodeKind::text);
    EXPECT_NEAR(c.frame.y + c.text.firstBaseline, k.frame.y + k.text.firstBaseline, 0.01);
  }
}

TEST(MenuHeaderTest, FillsTheWidthOf250AndFitsTheHeightOf48) {
  Laid l(MenuHeader{42, true, true});
  const Rect root = l.tree[0].frame;
  EXPECT_DOUBLE_EQ(root.width, 250);
  EXPECT_LE(root.height, 48);
  EXPECT_DOUBLE_EQ(root.midY(), 24);
  // The mark first, inset 14, then the count 8 after it.
  const Rect mark = l.first("mark", NodeKind::canvas).frame;
  EXPECT_DOUBLE_EQ(l.frame("mark").minX(), 14);
  EXPECT_EQ(l.frame("mark").size(), (DrovanelUI::Size{34, 29}));
  EXPECT_LE(mark.width, 34);
  EXPECT_DOUBLE_EQ(l.frame("count").minX(), 14 + 34 + 8);
}

TEST(MenuHeaderTest, GoldensOnAndOffInBothAppearances) {
  for (bool on : {true, false}) {
    for (Appearance a : {Appearance::light, Appearance::dark}) {
      const std::string name = std::string("menu_header_") + (on ? "on" : "off") +
                               (a == Appearance::light ? "_light" : "_dark");
      SCOPED_TRACE(name);
      // The menu's own background behind the header.
      const DrovanelUI::View v = MenuHeader{12345, true, on}.body().background(
          DrovanelUI::fill(DrovanelUI::Shape::rectangle(), K3::page()));
      const DrovanelUI::GoldenResult r =
          DrovanelUI::matchGolden(DrovanelUI::renderImage(v, MenuHeader::size, a, 2),
                                  std::string(DROVANEL_MENU_GOLDEN_DIR) + "/" + name + ".png");
      EXPECT_TRUE(r.ok) << r.message;
    }
  }
}

}  // namespace
}  // namespace Drovanel
