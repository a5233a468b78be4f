/*
 * Runs the settings view on a headless host and checks its tabs, fixed frame, scrolling, sheets
 * and pictures. WindowHost joins the settings world to the F18 fakes and shows the view with a
 * chosen first tab. The tests then click at the centres of texts, let the host's clock run, and
 * read the layout tree again, since a click or scroll can change it. The last test compares
 * rendered pictures with golden files.
 */
#include "SettingsView.h"

#include <gtest/gtest.h>

#include "F18Fakes.h"
#include "PaneProbe.h"
#include "SettingsWorld.h"
#include "WordsPane.h"
#include "controls/Glass.h"
#include "testing/Harness.h"
#include "testing/HeadlessHost.h"

namespace Drovanel {
namespace {

using DrovanelUI::Appearance;
using DrovanelUI::HeadlessHost;
using DrovanelUI::LayoutTree;
using DrovanelUI::Rect;

// The window's root view on the settings world, the tab in a box of its own.
struct WindowHost : SettingsWorld, F18Fakes {
  // SettingsWorld has to be the first base: F18Fakes takes its workspace and h refers to its host,
  // so both must exist by then.
  explicit WindowHost(int firstTab = 0, DrovanelUI::Size size = SettingsView::size,
                      Appearance appearance = Appearance::light)
      : SettingsWorld(WorldOptions{.size = size, .appearance = appearance}),
        F18Fakes(workspace),
        tab(firstTab),
        h(*host) {
    show([this](DrovanelUI::BuildContext& ctx) {
      return SettingsView(*model, f18, &tab).body(ctx);
    });
  }
  // The view's closure uses tab and the F18 fakes, which are destroyed before ~SettingsWorld runs.
  // The view is therefore dropped and the host settled here, while both are still alive.
  ~WindowHost() {
    view = nullptr;
    host->host().invalidate();
    host->settle();
  }

  void choose(const std::string& label) {
    h.clickAt(h.centreOf(label));
    h.advance(1);
  }
  // The text must be shown, because a negative index from findText would turn into a huge
  // std::size_t.
  Rect frameOf(const std::string& text) {
    const LayoutTree& t = h.tree();
    return t[std::size_t(t.findText(text))].frame;
  }

  // A SettingsView is made anew for each build, so the chosen tab is kept here between builds.
  Box<int> tab;
  HeadlessHost& h;
};

constexpr const char* appsTitle = "그림·영상·3D";
constexpr const char* keepCaption = "이렇게 치면 그대로 둬요";

TEST(SettingsViewTest, TabsChooseTheirPagesAndOthersShowTheApps) {
  // Tabs 3 and -1 name no page of their own and fall through to the apps page.
  struct Case {
    int tab;
    const char* marker;  // a text only that page shows
  } cases[] = {{1, keepCaption}, {2, appsTitle}, {3, appsTitle}, {-1, appsTitle}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.tab);
    WindowHost w(c.tab);
    EXPECT_EQ(countText(w.h.tree(), c.marker), 1);
    for (const char* label : {"일반", "단어", "앱"}) EXPECT_EQ(countText(w.h.tree(), label), 1);
  }
  // The default tab, 0, shows neither marker, so the general page is told apart by their absence.
  WindowHost w;
  EXPECT_EQ(countText(w.h.tree(), keepCaption), 0);
  EXPECT_EQ(countText(w.h.tree(), appsTitle), 0);
}

TEST(SettingsViewTest, TheFrameIsFixedAndOnlyThePageScrolls) {
  for (int tab : {0, 1, 2}) {
    SCOPED_TRACE(tab);
    WindowHost w(tab, {600, 900});
    const LayoutTree& t = w.h.tree();
    // A larger window centres the root: (600 - 480) / 2 = 60 across and (900 - 680) / 2 = 110
    // down.
    EXPECT_EQ(t[0].frame, (Rect{60, 110, 480, 680}));
  }
  WindowHost w(2);
  // Both frames are copied before the scroll, to be compared with the new layout after it.
  const Rect tabs = w.frameOf("앱");
  const Rect title = w.frameOf(appsTitle);
  const std::string before = w.h.dump();
  w.h.scroll({240, 500}, 300);
  const std::string after = w.h.dump();
  EXPECT_EQ(w.frameOf("앱"), tabs);
  EXPECT_EQ(w.frameOf(appsTitle).y, title.y - 300);
  // Everything up to the scroller stays; inside it the page moves.
  const std::size_t scroller = before.find("Scroll");
  ASSERT_NE(scroller, std::string::npos);
  // The cut falls at the end of the scroller's own line in the dump, so that line too must stay
  // the same.
  const std::size_t line = before.find('\n', scroller);
  EXPECT_EQ(after.substr(0, line), before.substr(0, line));
  EXPECT_NE(after.substr(line), before.substr(line));
  // The page starts 14 under the tabs' 6 of padding, inside 24 of margin.
  EXPECT_EQ(title.x, 24 + 6);
  // The tab's frame is that of its label, not of the pill, hence the tolerance: the title may
  // start 8 to 32 below the label.
  EXPECT_NEAR(title.y, tabs.maxY() + 6 + 14, 12);  // the pill's own inset
}

TEST(SettingsViewTest, ThePanesStartAfreshWhenTheirTabIsChosenAgain) {
  // The words pane is left on its learned list. Coming back shows the keep list, so the kind
  // chosen in the pane does not survive a change of tab.
  WindowHost w(1);
  w.choose("배운 말");
  EXPECT_EQ(countText(w.h.tree(), "자주 친 영어 단어예요"), 1);
  w.choose("앱");
  EXPECT_EQ(countText(w.h.tree(), appsTitle), 1);
  w.choose("단어");
  EXPECT_EQ(countText(w.h.tree(), keepCaption), 1);
}

TEST(SettingsViewTest, SheetsCoverTheWholeWindow) {
  struct Case {
    const char* name;
    int tab;
    std::string opener;  // id or text of what opens the sheet
    double scroll;       // first, to bring it into view
  } cases[] = {{"add word", 1, Lucide::plus.glyph(), 0}, {"info", 0, "GeneralPane.info", 2000}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    WindowHost w(c.tab);
    w.h.scroll({240, 500}, c.scroll);
    w.h.clickAt(w.h.centreOf(c.opener));
    w.h.advance(1);
    const LayoutTree& t = w.h.tree();
    int modal = -1;
    for (std::size_t i = 0; i < t.size(); ++i) {
      if (t[i].kind() == DrovanelUI::NodeKind::modal) modal = int(i);
    }
    ASSERT_GE(modal, 0);
    // The sheet is opened from inside a page, yet its modal must span the window, margins and tabs
    // included.
    EXPECT_EQ(t[std::size_t(modal)].frame, (Rect{0, 0, 480, 680}));
    w.choose("앱");  // the tabs take no clicks under the sheet
    EXPECT_EQ(countText(w.h.tree(), appsTitle), 0);
  }
}

// Goldens of each page and of the add-word sheet, in both appearances.
TEST(SettingsViewTest, GoldensOfEachTabAndTheSheet) {
  struct Case {
    const char* name;
    int tab;
    bool sheet;
  } cases[] = {{"general", 0, false}, {"words", 1, false}, {"apps", 2, false}, {"sheet", 1, true}};
  // This flag is global to the process, so it is set back after the loops for the tests that
  // follow.
  RenderMode::offscreen = true;
  for (const Case& c : cases) {
    for (Appearance a : {Appearance::light, Appearance::dark}) {
      const std::string name =
          std::string("settings_") + c.name + "_" + (a == Appearance::light ? "light" : "dark");
      SCOPED_TRACE(name);
      WindowHost w(c.tab, SettingsView::size, a);
      w.engine->importUserDict(R"({"keep":["tossbank","github"],"force":["dkssud","gksrmf"]})");
      // The model asks for the current application through a callback, so this is set before the
      // reload.
      w.current = CurrentApp{"org.example.Writer", "Writer"};
      w.model->reload();
      if (c.sheet) {
        w.choose("바꿀 말");
        w.h.clickAt(w.h.centreOf(Lucide::plus.glyph()));
        w.h.hover({1, 1});  // no tooltip over the sheet
        w.h.typeText("dkssud");
        w.h.advance(1);
      }
      const DrovanelUI::GoldenResult r = DrovanelUI::matchGolden(
          w.h.render(2), std::string(DROVANEL_SETTINGS_GOLDEN_DIR) + "/" + name + ".png");
      // A failed EXPECT does not return, so the other pictures are still compared and the flag
      // below is still reset.
      EXPECT_TRUE(r.ok) << r.message;
    }
  }
  RenderMode::offscreen = false;
}

}  // namespace
}  // namespace Drovanel
