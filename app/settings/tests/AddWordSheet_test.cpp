/*
 * Shows the add-word sheet alone in a headless window, types into it and checks the preview row,
 * the field's look and what the sheet hands back. The sheet reports through one callback, whose
 * values are collected in order: a text means add, an empty optional means cancelled. The preview
 * function is a stub that marks its result, so a row tells whether it was asked.
 */
#include "AddWordSheet.h"

#include <gtest/gtest.h>

#include "PaneProbe.h"
#include "SettingsWorld.h"
#include "design/Lucide.h"
#include "testing/HeadlessHost.h"

namespace Drovanel {
namespace {

using DrovanelUI::HeadlessHost;
using DrovanelUI::Key;
using DrovanelUI::LayoutTree;
using DrovanelUI::NodeKind;

// results stands before h so that it is built earlier and destroyed later than the host whose
// sheet writes to it.
struct SheetHost {
  explicit SheetHost(bool force)
      : h({480, 400}, [this, force](DrovanelUI::BuildContext& ctx) {
          return AddWordSheet(
                     force, [](const std::string& t) { return "preview of " + t; },
                     [this](std::optional<std::string> t) { results.push_back(t); })
              .body(ctx);
        }) {}

  // The three parts of the preview row, left to right.
  std::vector<std::string> previewRow() {
    // The arrow glyph is the anchor: the nearest stack around it is the row, whatever else the
    // sheet holds.
    const LayoutTree& t = h.tree();
    return textsUnder(t, around(t, t.findText(Lucide::arrowRight.glyph()), NodeKind::stack));
  }

  std::vector<std::optional<std::string>> results;
  HeadlessHost h;
};

// In force mode the right side is the preview function's answer, in keep mode the typed text
// itself. An empty field shows a fixed example for its mode, without the stub's "preview of" mark.
TEST(AddWordSheetTest, TitleAndPreviewFollowTheModeAndTheText) {
  const std::string arrow = Lucide::arrowRight.glyph();
  struct Case {
    bool force;
    const char* typed;
    std::vector<std::string> row;
  } cases[] = {
      {true, "", {"dkssud", arrow, "안녕"}}, {false, "", {"tossbank", arrow, "tossbank"}},
      {false, "abc", {"abc", arrow, "abc"}}, {true, "abc", {"abc", arrow, "preview of abc"}},
      {false, " ", {" ", arrow, " "}},  // spaces count as typed
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.force) + " [" + c.typed + "]");
    SheetHost s(c.force);
    EXPECT_EQ(countText(s.h.tree(), c.force ? "바꿀 말" : "그대로 둘 말"), 1);
    s.h.typeText(c.typed);
    EXPECT_EQ(s.previewRow(), c.row);
    // Typing alone must never report anything.
    EXPECT_TRUE(s.results.empty());
  }
}

// Comparing the whole list also proves that each way out calls back exactly once.
TEST(AddWordSheetTest, ReturnAndAddGiveTheTextEscapeAndCancelGiveNone) {
  struct Case {
    const char* name;
    std::function<void(SheetHost&)> act;
    std::optional<std::string> result;
  } cases[] = {
      {"Return", [](SheetHost& s) { s.h.pressKey(Key::returnKey); }, "dkssud"},
      {"추가", [](SheetHost& s) { s.h.clickAt(s.h.centreOf("추가")); }, "dkssud"},
      {"Escape", [](SheetHost& s) { s.h.pressKey(Key::escape); }, std::nullopt},
      {"취소", [](SheetHost& s) { s.h.clickAt(s.h.centreOf("취소")); }, std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SheetHost s(false);
    // The field has the focus as soon as the sheet shows, so typeText needs no click first.
    EXPECT_EQ(s.h.host().focusedField(), std::optional<std::string>(AddWordSheet::fieldKey));
    s.h.typeText("dkssud");
    c.act(s);
    EXPECT_EQ(s.results, (std::vector<std::optional<std::string>>{c.result}));
  }
}

TEST(AddWordSheetTest, TheFieldPromptsInTheThirdInk) {
  SheetHost s(true);
  const LayoutTree& t = s.h.tree();
  int field = -1;
  for (std::size_t i = 0; i < t.size(); ++i) {
    if (t[i].kind() == NodeKind::textField) field = int(i);
  }
  ASSERT_GE(field, 0);
  const auto& f = t[std::size_t(field)].node->as<DrovanelUI::node::TextField>();
  EXPECT_EQ(f.prompt, "친 키 그대로");
  ASSERT_TRUE(f.promptColor);
  EXPECT_EQ(std::get<DrovanelUI::Color>(*f.promptColor), K3::ink3());
  // The sheet is the root of the tree, at a fixed width of 360 inside the 480 host; the field is
  // left with 360 - 80 = 280.
  const DrovanelUI::Rect sheet = t[0].frame;
  EXPECT_EQ(sheet.width, 360);
  // 24 of padding, 16 inside the field on each side.
  EXPECT_EQ(t[std::size_t(field)].frame.x, sheet.x + 24 + 16);
  EXPECT_EQ(t[std::size_t(field)].frame.width, 360 - 2 * (24 + 16));
}

}  // namespace
}  // namespace Drovanel
