/*
 * Lays out the status chip, the statistics strip and the whole header, then checks texts, colours,
 * sizes and accessibility in the resulting tree. The chip and the strip are built from plain
 * values, while the header reads a model inside a SettingsWorld. Nodes are found by their text, or
 * by kind and size where they have none, so a changed dimension can make a lookup miss its node.
 */
#include "SettingsHeader.h"

#include <gtest/gtest.h>

#include "SettingsWorld.h"
#include "design/Tokens.h"

namespace Drovanel {
namespace {

using DrovanelUI::BuildContext;
using DrovanelUI::Paint;

// findText gives a negative index for a missing text. EXPECT_GE records the failure but goes on,
// so the index falls back to the root; converted to size_t, -1 would reach far past the end of the
// tree.
const DrovanelUI::LayoutNode& node(const LayoutTree& t, int i) {
  EXPECT_GE(i, 0);
  return t[std::size_t(i < 0 ? 0 : i)];
}

// The label sits on the accessibility node around the text, not on the text itself. No such node
// gives nullopt, which differs from every expected label.
std::optional<std::string> labelAt(const LayoutTree& t, int i) {
  const int a = around(t, i, NodeKind::accessibility);
  if (a < 0) return std::nullopt;
  return t[std::size_t(a)].node->as<DrovanelUI::node::Accessibility>().label;
}

TEST(StatusChipTest, DotLetterColourAndLabelFollowOnAndLanguage) {
  // The language matters only while the chip is on: both off cases share letter, colours and
  // label. When on, the letter alone follows the language.
  struct Case {
    bool on, korean;
    const char* letter;
    Paint dot;
    Color ink;
    const char* label;
  } cases[] = {
      {false, false, "쉼", K3::ring(), K3::ink2(), "쉬는 중"},
      {false, true, "쉼", K3::ring(), K3::ink2(), "쉬는 중"},
      {true, true, "가", K3::indigoFill(), K3::indigo(), "켜짐"},
      {true, false, "A", K3::indigoFill(), K3::indigo(), "켜짐"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.letter);
    DrovanelUI::HeadlessHost h({200, 100}, [&](BuildContext&) {
      return StatusChip{c.on, c.korean}.body();
    });
    const LayoutTree& t = h.tree();
    const auto& letter = node(t, t.findText(c.letter));
    EXPECT_TRUE(samePaint(*letter.env.foreground, c.ink));
    EXPECT_EQ(labelAt(t, t.findText(c.letter)), c.label);
    bool dotFound = false;
    for (std::size_t i = 0; i < t.size(); ++i) {
      // The dot has no text, so it is recognised as the shape 7 wide. dotFound keeps the test from
      // passing when no shape matches.
      if (t[i].kind() != NodeKind::shape || t[i].frame.width != 7) continue;
      dotFound = true;
      EXPECT_TRUE(samePaint(*t[i].node->as<DrovanelUI::node::ShapeFill>().fill, c.dot));
      EXPECT_EQ(t[i].frame.height, 7);
    }
    EXPECT_TRUE(dotFound);
    EXPECT_EQ(t[0].frame.height, 28);
  }
}

TEST(StatStripTest, ThreeEqualCellsAroundHairlinesAndOnlyTimeInTheGradient) {
  // Texts alternate between value and caption, so indices 0, 2 and 4 are the three values whose
  // colours are checked below.
  struct Case {
    DrovanelKit::StatsSummary s;
    std::vector<std::string> texts;
  } cases[] = {
      // No statistics read as zero counts.
      {DrovanelKit::StatsSummary(std::nullopt),
       {"0초", "시간 절약", "–", "정확도", "0", "배운 말"}},
      // Learned words are plain digits, never grouped.
      {DrovanelKit::StatsSummary(100, 0, 5, 12345),
       {"4분", "시간 절약", "95%", "정확도", "12345", "배운 말"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.texts[0]);
    DrovanelUI::HeadlessHost h({420, 200}, [&](BuildContext&) { return StatStrip{c.s}.body(); });
    const LayoutTree& t = h.tree();
    EXPECT_EQ(textsUnder(t, 0), c.texts);
    EXPECT_NEAR(t[0].frame.width, 420, 1e-9);
    EXPECT_EQ(t[0].frame.height, 76);
    std::vector<double> cellWidths, dividerHeights;
    for (std::size_t i = 0; i < t.size(); ++i) {
      // Each cell is a flexFrame and each divider a shape 1 wide; another node of either sort in
      // the strip would upset these lists.
      if (t[i].kind() == NodeKind::flexFrame) cellWidths.push_back(t[i].frame.width);
      if (t[i].kind() == NodeKind::shape && t[i].frame.width == 1) {
        dividerHeights.push_back(t[i].frame.height);
      }
    }
    // This has to stop the test on a mismatch, since the next lines index the three widths.
    ASSERT_EQ(cellWidths.size(), 3u);
    EXPECT_DOUBLE_EQ(cellWidths[0], cellWidths[1]);
    EXPECT_DOUBLE_EQ(cellWidths[1], cellWidths[2]);
    // Two hairlines leave 418 of the 420 for the cells, about 139.33 each. That is not exact in
    // binary, hence the tolerance.
    EXPECT_NEAR(cellWidths[0] * 3 + 2, 420, 1e-9);
    EXPECT_EQ(dividerHeights, (std::vector<double>{34, 34}));
    EXPECT_TRUE(samePaint(*node(t, t.findText(c.texts[0])).env.foreground, K3::numberGradient()));
    EXPECT_TRUE(samePaint(*node(t, t.findText(c.texts[2])).env.foreground, K3::ink()));
    EXPECT_TRUE(samePaint(*node(t, t.findText(c.texts[4])).env.foreground, K3::ink()));
  }
}

TEST(SettingsHeaderTest, CountIsCompactAndShrinksOnOneLineWhenTooWide) {
  // Below ten thousand the count is grouped in full. Above it, 12345 becomes 1.2 and 1234567
  // becomes 123 in units of ten thousand. The same 12345 fits at width 440 but has to shrink at
  // 170.
  struct Case {
    std::int64_t saved;
    double width;
    const char* count;
    bool shrinks;
  } cases[] = {
      {0, 440, "0", false},           {9999, 440, "9,999", false}, {12345, 440, "1.2만", false},
      {1234567, 440, "123만", false}, {12345, 170, "1.2만", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.count);
    WorldOptions o;
    o.saved = c.saved;
    o.size = {c.width, 200};
    SettingsWorld w(o);
    w.show([&](BuildContext& ctx) { return SettingsHeader{*w.model}.body(ctx); });
    const LayoutTree& t = w.host->tree();
    const auto& count = node(t, t.findText(c.count));
    // The font stays at 54 even when the text shrinks; only the scale changes, and it may not go
    // below 0.5, which is 27.
    EXPECT_EQ(count.env.font->size, 54);
    EXPECT_EQ(count.env.lineLimit, 1);
    EXPECT_FALSE(count.text.truncated);
    if (c.shrinks) {
      EXPECT_LT(count.text.scale, 1);
      EXPECT_GE(count.text.scale, 0.5);
    } else {
      EXPECT_EQ(count.text.scale, 1);
    }
    // Count and caption read as one element.
    const int combined = around(t, t.findText("아낀 한/영 키"), NodeKind::accessibility);
    EXPECT_EQ(combined, around(t, t.findText(c.count), NodeKind::accessibility));
    EXPECT_TRUE(t[std::size_t(combined)].node->as<DrovanelUI::node::Accessibility>().combine);
  }
}

TEST(SettingsHeaderTest, ChipFollowsTheModelsRunningAndLanguage) {
  SettingsWorld w;
  w.show([&](BuildContext& ctx) { return SettingsHeader{*w.model}.body(ctx); });
  // Running right after construction, the engine in English.
  EXPECT_GE(w.host->tree().findText("A"), 0);
  // The tree is read straight after each change of the model, with no second call to show, so the
  // header has to follow the model by itself.
  w.model->setKorean(true);
  EXPECT_GE(w.host->tree().findText("가"), 0);
  w.model->setRunning(false);
  EXPECT_GE(w.host->tree().findText("쉼"), 0);
  EXPECT_LT(w.host->tree().findText("가"), 0);
}

}  // namespace
}  // namespace Drovanel
