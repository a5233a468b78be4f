#include "controls/Buttons.h"

#include <gtest/gtest.h>

#include "Layouts.h"
#include "controls/Cards.h"
#include "controls/Glass.h"
#include "controls/Selection.h"
#include "testing/HeadlessHost.h"

namespace Drovanel {
namespace {

using DrovanelUI::Appearance;
using DrovanelUI::HeadlessHost;
using DrovanelUI::LayoutTree;
using DrovanelUI::NodeKind;
using DrovanelUI::Rect;
using DrovanelUI::Size;

int countKind(const LayoutTree& t, NodeKind kind) {
  int n = 0;
  for (std::size_t i = 0; i < t.size(); ++i) n += t[i].kind() == kind;
  return n;
}

const DrovanelUI::node::Control& controlOf(const Laid& l) {
  return l.tree()[std::size_t(l.first(0, NodeKind::control))].node->as<DrovanelUI::node::Control>();
}

TEST(CircleButtonTest, DefaultsAreA36CircleWithNoHelp) {
  Laid l(CircleButton{.icon = Lucide::plus}, {100, 100});
  EXPECT_EQ(l.root().frame.size(), (Size{36, 36}));
  const auto& glyph = l.text(Lucide::plus.glyph());
  EXPECT_DOUBLE_EQ(glyph.env.font->size, 0.44 * 36);
  EXPECT_DOUBLE_EQ(glyph.frame.midX(), l.root().frame.midX());
  const auto& control = controlOf(l);
  EXPECT_EQ(control.help, "");
  EXPECT_EQ(control.hitShape.kind, DrovanelUI::ShapeKind::circle);
  for (std::size_t i = 0; i < l.tree().size(); ++i) {  // and no accessibility label
    if (l.tree()[i].kind() != NodeKind::accessibility) continue;
    EXPECT_FALSE(l.tree()[i].node->as<DrovanelUI::node::Accessibility>().label);
  }
}

TEST(CircleButtonTest, HelpIsTooltipAndLabelAndADisabledButtonRunsNothing) {
  int runs = 0;
  bool enabled = true;
  HeadlessHost h({100, 100}, [&](BuildContext&) {
    return CircleButton{Lucide::plus, 40, "단어 추가", [&] { ++runs; }, enabled}.body().id("b");
  });
  const DrovanelUI::Point c = h.centreOf("b");
  h.clickAt(c);
  EXPECT_EQ(runs, 1);
  h.hover(c);
  h.advance(0.9);
  EXPECT_EQ(h.host().tooltip(), "단어 추가");
  const LayoutTree& t = h.tree();
  const int a = t.findId("b");
  bool labelled = false;
  for (int j = a; j < t[std::size_t(a)].subtreeEnd; ++j) {
    if (t[std::size_t(j)].kind() != NodeKind::accessibility) continue;
    labelled |= t[std::size_t(j)].node->as<DrovanelUI::node::Accessibility>().label ==
                std::optional<std::string>("단어 추가");
  }
  EXPECT_TRUE(labelled);
  EXPECT_EQ(t[std::size_t(a)].frame.size(), (Size{40, 40}));

  enabled = false;
  h.host().invalidate();
  h.settle();
  h.clickAt(c);
  EXPECT_EQ(runs, 1);
}

TEST(PrimaryButtonTest, IconStandsEightBeforeTheTitleAndThePairIsCentred) {
  for (bool withIcon : {false, true}) {
    SCOPED_TRACE(withIcon);
    const std::optional<Lucide> icon = withIcon ? std::optional(Lucide::plus) : std::nullopt;
    Laid l(PrimaryButton{"추가", icon, [] {}}, {320, 100});
    const Rect button = l.root().frame;
    EXPECT_EQ(button.size(), (Size{320, 46}));
    const Rect title = l["추가"];
    double left = title.x;
    if (withIcon) {
      const auto& glyph = l.text(Lucide::plus.glyph());
      EXPECT_DOUBLE_EQ(glyph.env.font->size, 17);
      int frame = glyph.parent;
      while (l.tree()[std::size_t(frame)].kind() != NodeKind::frame) {
        frame = l.tree()[std::size_t(frame)].parent;
      }
      const Rect iconFrame = l.tree()[std::size_t(frame)].frame;  // 2 wider than the glyph
      EXPECT_EQ(iconFrame.width, 19);
      left = iconFrame.x;
      EXPECT_NEAR(title.x - iconFrame.maxX(), 8, 1e-9);
    }
    EXPECT_NEAR((left + title.maxX()) / 2, button.midX(), 1e-9);
  }
}

TEST(PrimaryButtonTest, ReturnPressesItOnlyAsTheDefaultAction) {
  for (auto shortcut :
       {DrovanelUI::KeyboardShortcut::none, DrovanelUI::KeyboardShortcut::defaultAction}) {
    int runs = 0;
    HeadlessHost h({300, 100}, [&](BuildContext&) {
      return PrimaryButton{.title = "닫기", .action = [&] { ++runs; }, .shortcut = shortcut}.body();
    });
    h.pressKey(DrovanelUI::Key::returnKey);
    h.pressKey(DrovanelUI::Key::escape);
    EXPECT_EQ(runs, shortcut == DrovanelUI::KeyboardShortcut::none ? 0 : 1);
  }
}

TEST(SoftButtonTest, FillsTheWidthAt46High) {
  int runs = 0;
  HeadlessHost h({300, 100}, [&](BuildContext&) {
    return SoftButton{"취소", [&] { ++runs; }}.body().id("b");
  });
  EXPECT_EQ(h.tree()[std::size_t(h.tree().findId("b"))].frame.size(), (Size{300, 46}));
  h.clickAt({5 + 23, 50});  // inside the capsule's end
  EXPECT_EQ(runs, 1);
}

TEST(SoftButtonTest, EscapePressesItOnlyWithTheCancelShortcut) {
  for (auto shortcut :
       {DrovanelUI::KeyboardShortcut::none, DrovanelUI::KeyboardShortcut::cancelAction}) {
    int runs = 0;
    HeadlessHost h({300, 100}, [&](BuildContext&) {
      return SoftButton{"취소", [&] { ++runs; }, shortcut}.body();
    });
    h.pressKey(DrovanelUI::Key::escape);
    h.pressKey(DrovanelUI::Key::returnKey);
    EXPECT_EQ(runs, shortcut == DrovanelUI::KeyboardShortcut::cancelAction ? 1 : 0);
  }
}

TEST(KbdChipTest, EmptyTextIsAnEighteenByTwentyFourChip) {
  EXPECT_EQ(Laid(KbdChip{""}, {100, 100}).root().frame.size(), (Size{18, 24}));
  Laid l(KbdChip{"⇧ Shift"}, {200, 100});
  EXPECT_NEAR(l.root().frame.width, l["⇧ Shift"].width + 18, 1e-9);
}

TEST(ProgressDotsTest, OneLongDotAtTheIndex) {
  struct Case {
    int count;
    int index;
    std::vector<double> widths;
  } cases[] = {{0, 0, {}}, {3, 1, {7, 18, 7}}, {3, 3, {7, 7, 7}}, {2, -1, {7, 7}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.count * 10 + c.index);
    Laid l(ProgressDots{c.count, c.index}, {200, 50});
    std::vector<double> widths;
    for (std::size_t i = 0; i < l.tree().size(); ++i) {
      if (l.tree()[i].kind() != NodeKind::shape) continue;
      EXPECT_EQ(l.tree()[i].frame.height, 7);
      widths.push_back(l.tree()[i].frame.width);
    }
    EXPECT_EQ(widths, c.widths);
    if (c.count == 0) {
      EXPECT_EQ(l.root().frame.size(), (Size{0, 0}));
    }
  }
}

TEST(ScrollerTest, OffscreenCutsTheContentAtTheBottomWithoutAScrollView) {
  for (bool offscreen : {false, true}) {
    SCOPED_TRACE(offscreen);
    RenderMode::offscreen = offscreen;
    HeadlessHost h({200, 150}, [](BuildContext& ctx) {
      return Scroller{[] {
               return DrovanelUI::vStack(
                   {DrovanelUI::spacer(0).frame(100, 300).id("tall"), DrovanelUI::text("끝")});
             }}
          .body(ctx);
    });
    RenderMode::offscreen = false;
    const LayoutTree& t = h.tree();
    EXPECT_EQ(countKind(t, NodeKind::scroll), offscreen ? 0 : 1);
    EXPECT_EQ(t[0].frame.y, 0);
    EXPECT_EQ(t[0].frame.height, 150);
    const Rect tall = t[std::size_t(t.findId("tall"))].frame;
    EXPECT_EQ(tall.y, 0);  // drawn from the top
    EXPECT_EQ(tall.height, 300);
    if (offscreen) {
      EXPECT_EQ(countKind(t, NodeKind::clip), 1);
      EXPECT_EQ(t[std::size_t(t.findText("끝"))].frame.y, 300);  // below the cut
    }
  }
}

// One sheet of every control in each state.
View sheet(BuildContext& ctx) {
  using DrovanelUI::hStack;
  using DrovanelUI::vStack;
  const std::vector<std::pair<int, std::string>> kinds{{0, "전체"}, {1, "한글"}, {2, "영어"}};
  const View settings = CardGroup{
      "일반", [&] {
        return vStack(
            {SettingRow{
                 .icon = Lucide::keyboard,
                 .title = "자동 전환",
                 .subtitle = "단어마다 한글과 영어를 고릅니다",
                 .trailing = [&] { return SoftToggle{Binding<bool>::constant(true)}.body(ctx); }},
             RowDivider{},
             SettingRow{.icon = Lucide::bookA,
                        .title = "사용자 단어",
                        .tile = K3::track(),
                        .tint = K3::ink2(),
                        .trailing = [] { return Chevron{"12"}; }},
             RowDivider{0},
             SettingRow{.icon = Lucide::house, .title = "소리", .trailing = [&] {
                          return SoftToggle{Binding<bool>::constant(false)}.body(ctx);
                        }}});
      }};
  return vStack({settings, PillSegment<int>{kinds, Binding<int>::constant(1)}.body(ctx),
                 PillSegment<int>{kinds, Binding<int>::constant(9), 32}.body(ctx),
                 hStack({MiniSegment<int>{kinds, Binding<int>::constant(0)}.body(ctx),
                         MiniSegment<int>{kinds, Binding<int>::constant(9)}.body(ctx)},
                        10),
                 hStack({KbdChip{"⇧"}, KbdChip{"Space"}, KbdChip{""},
                         CircleButton{.icon = Lucide::plus},
                         CircleButton{.icon = Lucide::trash2, .size = 28, .enabled = false}},
                        10),
                 hStack({ProgressDots{4, 1}, ProgressDots{3, 5}, Chevron{}}, 16),
                 PrimaryButton{"시작하기", Lucide::chevronRight, [] {}},
                 hStack({PrimaryButton{"저장", {}, [] {}}, SoftButton{"취소", [] {}}}, 10)},
                16, DrovanelUI::HorizontalAlignment::leading)
      .padding(24)
      .frame(DrovanelUI::FrameLimits{.maxWidth = DrovanelUI::infinity,
                                     .maxHeight = DrovanelUI::infinity,
                                     .alignment = DrovanelUI::Alignment::topLeading()})
      .background(DrovanelUI::fill(DrovanelUI::Shape::rectangle(), K3::page()));
}

TEST(ControlsSheetTest, GoldenInBothAppearances) {
  for (Appearance a : {Appearance::light, Appearance::dark}) {
    HeadlessHost h({480, 660}, sheet, a);
    const std::string name =
        std::string("controls_sheet_") + (a == Appearance::light ? "light" : "dark");
    const DrovanelUI::GoldenResult r = DrovanelUI::matchGolden(
        h.render(2), std::string(DROVANEL_CONTROLS_GOLDEN_DIR) + "/" + name + ".png");
    EXPECT_TRUE(r.ok) << r.message;
  }
}

}  // namespace
}  // namespace Drovanel
