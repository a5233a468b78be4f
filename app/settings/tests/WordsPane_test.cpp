/*
 * Drives the words pane and its add-word sheet on a headless host. PaneHost shows the pane with
 * the sheet over it and finds controls through the glyphs, texts and ids in the layout tree. The
 * tests put words into the engine's dictionary and reload the model, or type them into the sheet.
 * They then check the outcome in the tree, in the model's lists and, for a learned word, in the
 * saved file.
 */
#include "WordsPane.h"

#include <gtest/gtest.h>

#include "AddWordSheet.h"
#include "PaneProbe.h"
#include "SettingsWorld.h"
#include "testing/HeadlessHost.h"

namespace Drovanel {
namespace {

using DrovanelUI::HeadlessHost;
using DrovanelUI::Key;
using DrovanelUI::LayoutTree;
using DrovanelUI::NodeKind;

// The pane on a window of the settings page's width, its sheet over it.
struct PaneHost : SettingsWorld {
  PaneHost() : SettingsWorld(WorldOptions{.size = {432, 600}}), h(*host) {
    // The pane lives only for one build. Its closure needs nothing but the model, which
    // ~SettingsWorld outlives, so no destructor is needed here.
    show([this](DrovanelUI::BuildContext& ctx) {
      const WordsPane pane(*model);
      return pane.presentingSheet(ctx,
                                  pane.body(ctx).frame(432, 600, DrovanelUI::Alignment::top()));
    });
  }

  HeadlessHost& h;

  void choose(const std::string& kindLabel) {
    h.clickAt(h.centreOf(kindLabel));
    h.advance(1);
  }
  void pressAdd() {
    h.clickAt(h.centreOf(Lucide::plus.glyph()));
    h.advance(1);
  }
  // The pane has no text field of its own, so a single one in the tree means that the sheet is up.
  bool sheetOpen() { return countKind(h.tree(), NodeKind::textField) == 1; }
  // Climbs from the plus glyph to the control around it. The glyph must be shown, as the index is
  // used unchecked.
  const DrovanelUI::node::Control& addButton() {
    const LayoutTree& t = h.tree();
    return t[std::size_t(around(t, t.findText(Lucide::plus.glyph()), NodeKind::control))]
        .node->as<DrovanelUI::node::Control>();
  }
  // Without an opacity node above the glyph the button is drawn in full, which counts as 1.
  double addOpacity() {
    const LayoutTree& t = h.tree();
    const int o = around(t, t.findText(Lucide::plus.glyph()), NodeKind::opacity);
    return o < 0 ? 1 : t[std::size_t(o)].node->as<DrovanelUI::node::Opacity>().value;
  }
  // The texts of the row of word.
  std::vector<std::string> row(const std::string& word) {
    // A word that is not listed gives the index -1, for which textsUnder returns no texts.
    const LayoutTree& t = h.tree();
    return textsUnder(t, t.findId("word:" + word));
  }
};

// Each kind gets a new host and is checked twice: first with an empty dictionary, then with one
// word in every list.
TEST(WordsPaneTest, EachKindHasItsCaptionEmptyStateAddButtonAndRows) {
  struct Case {
    const char* label;
    const char* caption;
    Lucide icon;
    const char* example;
    bool addable;
    const char* word;
    // All texts of the row in order. A forced word has four: the typed keys, the chevron, the
    // converted form and the remove glyph.
    std::vector<std::string> rowTexts;
  } cases[] = {
      {"그대로 둘 말",
       "이렇게 치면 그대로 둬요",
       Lucide::bookA,
       "tossbank → tossbank",
       true,
       "tossbank",
       {"tossbank", Lucide::x.glyph()}},
      {"바꿀 말",
       "이렇게 치면 늘 바꿔요",
       Lucide::bookA,
       "dkssud → 안녕",
       true,
       "dkssud",
       {"dkssud", Lucide::chevronRight.glyph(), "안녕", Lucide::x.glyph()}},
      {"배운 말",
       "자주 친 영어 단어예요",
       Lucide::graduationCap,
       "github",
       false,
       "github",
       {"github", Lucide::x.glyph()}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    PaneHost p;
    p.choose(c.label);
    const LayoutTree& t = p.h.tree();
    EXPECT_EQ(countText(t, c.caption), 1);
    EXPECT_EQ(countText(t, "아직 없어요"), 1);
    EXPECT_EQ(countText(t, c.example), 1);
    EXPECT_EQ(countText(t, c.icon.glyph()), 1);
    EXPECT_EQ(p.addOpacity(), c.addable ? 1 : 0.35);
    EXPECT_EQ(p.addButton().enabled, c.addable);
    // Pressed for the learned kind too, where the disabled button must leave the sheet closed.
    p.pressAdd();
    EXPECT_EQ(p.sheetOpen(), c.addable);
    if (p.sheetOpen()) p.h.pressKey(Key::escape);
    // The sheet has to be gone before the rows are counted, or its own controls would add to the
    // total below.
    ASSERT_FALSE(p.sheetOpen());

    // A word in every list; the shown kind lists its own, and only the force
    // list shows the converted form.
    p.engine->importUserDict(R"({"keep":["tossbank"],"force":["dkssud"],"learned":["github"]})");
    // The import changes the engine's dictionary; the pane shows the model's copy, which is
    // renewed here.
    p.model->reload();
    EXPECT_EQ(countText(p.h.tree(), "아직 없어요"), 0);
    EXPECT_EQ(p.row(c.word), c.rowTexts);
    EXPECT_EQ(countKind(p.h.tree(), NodeKind::control), 3 + 1 + 1);  // pills, add, remove
  }
}

TEST(WordsPaneTest, DividersStandBetweenRowsAndRemovingTheLastWordShowsTheEmptyState) {
  PaneHost p;
  p.engine->importUserDict(R"({"keep":["alpha","beta","gamma"]})");
  p.model->reload();
  const LayoutTree& t = p.h.tree();
  std::vector<double> dividers;  // the hairlines' tops
  for (std::size_t i = 0; i < t.size(); ++i) {
    // The dividers are told from other shapes by their height of 0.5.
    if (t[i].kind() == NodeKind::shape && t[i].frame.height == 0.5) {
      dividers.push_back(t[i].frame.y);
      EXPECT_EQ(t[i].frame.x, t[std::size_t(t.findId("word:alpha"))].frame.x + 18);
    }
  }
  const double alpha = t[std::size_t(t.findId("word:alpha"))].frame.maxY();
  const double beta = t[std::size_t(t.findId("word:beta"))].frame.maxY();
  // Three rows have two dividers, at the bottoms of alpha and beta; none follows gamma.
  EXPECT_EQ(dividers, (std::vector<double>{alpha, beta}));
  // The remove button: help "지우기", read as the word and "지우기".
  const int x = t.findId("word:alpha");
  const auto* remove = controlUnder(t, x);
  ASSERT_TRUE(remove);
  EXPECT_EQ(remove->help, "지우기");
  bool labelled = false;
  for (int j = x; j < t[std::size_t(x)].subtreeEnd; ++j) {
    if (t[std::size_t(j)].kind() != NodeKind::accessibility) continue;
    labelled |= t[std::size_t(j)].node->as<DrovanelUI::node::Accessibility>().label ==
                std::optional<std::string>("alpha 지우기");
  }
  EXPECT_TRUE(labelled);

  // Removes the middle row, then the first, then the last one left, so the list closes up in
  // different ways.
  for (const char* w : {"beta", "alpha", "gamma"}) {
    p.h.clickAt(p.h.centreOf(w));  // the label takes no clicks
    EXPECT_EQ(countText(p.h.tree(), w), 1);
    const LayoutTree& now = p.h.tree();
    // The row is looked up anew each time, because rows move when one above them goes.
    const int x = now.findId("word:" + std::string(w));
    const DrovanelUI::Rect row = now[std::size_t(x)].frame;
    // The click lands 23 inside the row's right edge, on the remove button: at 377 for a row that
    // ends at 400.
    p.h.clickAt({row.maxX() - 8 - 15, row.midY()});
    EXPECT_EQ(countText(p.h.tree(), w), 0);
  }
  EXPECT_TRUE(p.model->dict().keep.empty());
  EXPECT_EQ(countText(p.h.tree(), "아직 없어요"), 1);
  EXPECT_EQ(countText(p.h.tree(), "tossbank → tossbank"), 1);
}

TEST(WordsPaneTest, ALearnedWordIsRemovedByItsButtonAndLeavesTheFile) {
  PaneHost p;
  p.engine->importUserDict(R"({"learned":["github","gitlab"]})");
  p.model->reload();
  p.choose("배운 말");
  int locals = 0;
  // Set after the reload, so that the count covers the removal alone.
  p.model->setOnLocalChange([&] { ++locals; });
  const DrovanelUI::Rect row = p.h.tree()[std::size_t(p.h.tree().findId("word:github"))].frame;
  p.h.clickAt({row.maxX() - 8 - 15, row.midY()});
  EXPECT_EQ(p.model->dict().learned, (std::vector<std::string>{"gitlab"}));
  EXPECT_EQ(p.row("github"), std::vector<std::string>{});
  EXPECT_EQ(locals, 1);
  // The removal alone must have written the file; nothing here asks for a save.
  EXPECT_EQ(p.dataFile("user_dict.json").find("github"), std::string::npos);
  EXPECT_NE(p.dataFile("user_dict.json").find("gitlab"), std::string::npos);
}

// What the sheet adds, through which key or button, from which kind.
TEST(WordsPaneTest, TheSheetAddsTrimmedWordsToTheListTheEngineChooses) {
  // The list a word lands in depends on what was typed as well as on the kind shown. Latin
  // "dkssud" typed under the force kind is forced, while "안녕" typed there is stored as "dkssud"
  // under keep. Blank input and Escape add nothing.
  struct Case {
    const char* from;  // the kind the sheet opens on
    const char* typed;
    Key key;  // returnKey: Return; escape: Escape; tab: the "추가" button
    std::vector<std::string> keep;
    std::vector<std::string> force;
  } cases[] = {
      {"그대로 둘 말", "  tossbank\t", Key::returnKey, {"tossbank"}, {}},
      {"바꿀 말", "dkssud", Key::tab, {}, {"dkssud"}},
      {"그대로 둘 말", "", Key::tab, {}, {}},
      {"그대로 둘 말", "   ", Key::returnKey, {}, {}},
      {"바꿀 말", "dkssud", Key::escape, {}, {}},
      {"그대로 둘 말", "안녕", Key::returnKey, {}, {"dkssud"}},  // Hangul goes to force
      {"바꿀 말", "안녕", Key::returnKey, {"dkssud"}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.from) + " [" + c.typed + "] " + std::to_string(int(c.key)));
    PaneHost p;
    p.choose(c.from);
    p.pressAdd();
    ASSERT_TRUE(p.sheetOpen());
    p.h.typeText(c.typed);  // the field has the focus from the start
    // Key::tab is never pressed; it only marks the cases that go through the button.
    if (c.key == Key::tab) {
      p.h.clickAt(p.h.centreOf("추가"));
    } else {
      p.h.pressKey(c.key);
    }
    p.h.advance(1);
    // The sheet closes in every case, even when there was nothing to add.
    EXPECT_FALSE(p.sheetOpen());
    EXPECT_EQ(p.model->dict().keep, c.keep);
    EXPECT_EQ(p.model->dict().force, c.force);
    const bool added = !c.keep.empty() || !c.force.empty();
    if (added) {
      // Listed under the kind the engine stored it in.
      p.choose(c.keep.empty() ? "바꿀 말" : "그대로 둘 말");
      // With keep empty, added guarantees that force has a first word to read.
      EXPECT_EQ(countText(p.h.tree(), c.keep.empty() ? c.force[0] : c.keep[0]), 1);
    }
  }
}

TEST(WordsPaneTest, EachOpeningOfTheSheetStartsEmpty) {
  PaneHost p;
  p.pressAdd();
  p.h.typeText("abc");
  EXPECT_EQ(countText(p.h.tree(), "abc"), 2);  // both sides of the preview
  // Cancelling with text still in the field is the case that could leak into the next opening.
  p.h.clickAt(p.h.centreOf("취소"));
  p.pressAdd();
  ASSERT_TRUE(p.sheetOpen());
  EXPECT_EQ(countText(p.h.tree(), "abc"), 0);
  // The field has the focus again without a click, so typing can start at once.
  EXPECT_EQ(p.h.host().focusedField(), std::optional<std::string>(AddWordSheet::fieldKey));
}

}  // namespace
}  // namespace Drovanel
