/*
 * Checks the apps page through a whole settings world: switches are clicked in the layout tree and
 * the effect is read back from the tree and from the settings file. An app can show in several
 * groups at once, so each lookup names a group title and a row. The file keeps two lists, apps the
 * user switched off and default-off apps the user switched on, and the tests follow how a press
 * moves an identifier between them. Changes made directly in the store reach the page only after
 * the model reloads.
 */
#include "AppsPane.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "CaseFold.h"
#include "PaneProbe.h"
#include "SettingsWorld.h"
#include "design/Lucide.h"
#include "testing/Harness.h"
#include "testing/HeadlessHost.h"

namespace Drovanel {
namespace {

using DrovanelKit::AppTable;
using DrovanelKit::DrovSettings;
using DrovanelUI::HeadlessHost;
using DrovanelUI::LayoutTree;
using DrovanelUI::NodeKind;
namespace DefaultOffApps = DrovanelKit::DefaultOffApps;

// "alpha" and "Alpha" fold to the same name, so the table decides: a.id comes before c.id although
// it was written later. "Ábc" goes last, as its first letter lies beyond z in code point order.
TEST(AppsPaneSortedTest, ByCaselessNameWithEqualNamesInTableOrder) {
  const AppTable table{
      {"d.id", "Ábc"}, {"b.id", "zoom"}, {"c.id", "alpha"}, {"a.id", "Alpha"}, {"e.id", "Beta"}};
  EXPECT_EQ(AppsPane::sorted(table),
            (std::vector<std::string>{"a.id", "c.id", "e.id", "b.id", "d.id"}));
  for (const AppTable* t : {&DefaultOffApps::drawingAnd3D(), &DefaultOffApps::remoteAndVM(),
                            &DefaultOffApps::games()}) {
    const std::vector<std::string> ids = AppsPane::sorted(*t);
    ASSERT_EQ(ids.size(), t->size());
    // Strict comparison lets neighbours with equal names pass; only a pair in the wrong order
    // fails.
    EXPECT_TRUE(std::is_sorted(ids.begin(), ids.end(), [&](const auto& a, const auto& b) {
      return compareFolded(t->find(a)->second, t->find(b)->second) < 0;
    }));
  }
}

// The world is a base class, so its host exists by the time h refers to it. The window is 4000
// high to give the long lists room, because flip clicks at a row's real position.
struct AppsHost : SettingsWorld {
  AppsHost() : SettingsWorld(WorldOptions{.size = {432, 4000}}), h(*host) {
    show([this](DrovanelUI::BuildContext& ctx) {
      return AppsPane(*model).body(ctx).frame(432, 4000, DrovanelUI::Alignment::top());
    });
  }

  HeadlessHost& h;

  // The row under the group title, or -1: the first row after the title
  // whose name is name.
  int rowOf(const std::string& group, const std::string& name) {
    const LayoutTree& t = h.tree();
    const int title = t.findText(group);
    if (title < 0) return -1;
    // The walk starts at the title, which tells the same app's rows in two groups apart. It runs
    // on to the end of the tree, so -1 means that no later group has the name either.
    for (std::size_t i = std::size_t(title); i < t.size(); ++i) {
      if (t[i].kind() != NodeKind::text || t[i].node->as<DrovanelUI::node::Text>().text != name) {
        continue;
      }
      return around(t, int(i), NodeKind::stack);  // the row's stack
    }
    return -1;
  }
  // The switch of the row, or -1.
  int switchOf(int row) {
    const LayoutTree& t = h.tree();
    // A node's descendants follow it directly, up to subtreeEnd. The row is tested first, so a -1
    // from rowOf is passed through without being used as an index.
    for (int j = row; row >= 0 && j < t[std::size_t(row)].subtreeEnd; ++j) {
      if (t[std::size_t(j)].kind() == NodeKind::control) return j;
    }
    return -1;
  }
  // The state is read from the accessibility value, the one a screen reader would get. No value at
  // all means that the row or its switch is missing, which a plain false would hide.
  std::optional<bool> isOn(const std::string& group, const std::string& name) {
    const int s = switchOf(rowOf(group, name));
    if (s < 0) return std::nullopt;
    const auto& a = h.tree()[std::size_t(around(h.tree(), s, NodeKind::accessibility))]
                        .node->as<DrovanelUI::node::Accessibility>();
    return a.value == std::optional<std::string>("켬");
  }
  void flip(const std::string& group, const std::string& name) {
    const int s = switchOf(rowOf(group, name));
    // A failed assertion leaves only this helper, not the test that called it; the test goes on
    // and reports its own checks too.
    ASSERT_GE(s, 0) << group << " " << name;
    const DrovanelUI::Rect r = h.tree()[std::size_t(s)].frame;
    h.clickAt({r.midX(), r.midY()});
    h.advance(1);
  }
  // The settings in the file; the defaults while there is none.
  DrovSettings saved() { return DrovSettings::fromJSON(settingsFile()).value_or(DrovSettings{}); }
};

constexpr const char* drawing = "그림·영상·3D";
constexpr const char* off = "끈 앱";
constexpr const char* now = "지금 앱";

TEST(AppsPaneTest, GroupsFollowTheCurrentAppAndTheUserList) {
  AppsHost a;
  // With no current app and nothing switched off, both of these groups are left out, title
  // included.
  EXPECT_EQ(countText(a.h.tree(), now), 0);
  EXPECT_EQ(countText(a.h.tree(), off), 0);
  for (const char* title : {drawing, "원격·가상 머신", "게임", "이 앱들에선 처음부터 쉬어요"}) {
    EXPECT_EQ(countText(a.h.tree(), title), 1) << title;
  }

  // A default-off app switched on and off again stays in its category only.
  const auto& [paintID, paintName] = *DefaultOffApps::drawingAnd3D().begin();
  EXPECT_EQ(a.isOn(drawing, paintName), false);
  a.flip(drawing, paintName);
  EXPECT_EQ(a.isOn(drawing, paintName), true);
  a.flip(drawing, paintName);
  EXPECT_EQ(a.isOn(drawing, paintName), false);
  // Switching off again is stored as an explicit entry, although the app is off by default. The
  // group of switched-off apps must still leave it out.
  EXPECT_EQ(a.saved().userDisabledApps, std::vector<std::string>{paintID});
  EXPECT_EQ(countText(a.h.tree(), off), 0);

  // An app of no table switched off: listed under its identifier with the
  // fallback tile, and gone from the group once switched on.
  a.store->setApp("org.example.Notes", true);
  a.store->setApp("net.example.Board", true);
  // The two calls above went to the store behind the model's back; without the reload the page
  // would not list the apps.
  a.model->reload();
  ASSERT_EQ(countText(a.h.tree(), off), 1);
  const int row = a.rowOf(off, "net.example.Board");
  ASSERT_GE(row, 0);
  EXPECT_EQ(textsUnder(a.h.tree(), row).front(), Lucide::appWindow.glyph());
  // Board was added second but stands first, because the stored list is sorted. Rows are tree
  // indices, so the smaller one is higher up.
  EXPECT_LT(a.rowOf(off, "net.example.Board"), a.rowOf(off, "org.example.Notes"));  // stored order
  a.flip(off, "net.example.Board");
  EXPECT_EQ(a.rowOf(off, "net.example.Board"), -1);
  a.flip(off, "org.example.Notes");
  // The title goes away with the last row, while the drawing app's entry stays in the file.
  EXPECT_EQ(countText(a.h.tree(), off), 0);
  EXPECT_EQ(a.saved().userDisabledApps, std::vector<std::string>{paintID});
}

// A default-off app switched on is recorded in one list and an ordinary app switched off in the
// other. The launcher still reads off after the press and neither list changes.
TEST(AppsPaneTest, TheCurrentAppsSwitchFollowsThePolicy) {
  struct Case {
    const char* name;
    CurrentApp app;
    bool onAfterFlip;
    std::vector<std::string> enabledDefaultOff;
    std::vector<std::string> disabled;
  } cases[] = {
      {"launcher", {*DrovanelKit::Launchers::bundleIDs().begin(), "Launcher"}, false, {}, {}},
      {"terminal", {"com.apple.Terminal", "터미널"}, true, {"com.apple.Terminal"}, {}},
      {"ordinary", {"org.example.Writer", "Writer"}, false, {}, {"org.example.Writer"}},
      {"in a category",
       {"org.blenderfoundation.blender", "Blender"},
       true,
       {"org.blenderfoundation.blender"},
       {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    AppsHost a;
    a.current = c.app;
    a.model->reload();
    ASSERT_EQ(countText(a.h.tree(), now), 1);
    ASSERT_GE(a.rowOf(now, c.app.name), 0);
    a.flip(now, c.app.name);
    EXPECT_EQ(a.isOn(now, c.app.name), c.onAfterFlip);
    // The same app has a second row in its category, and both switches must show one state.
    if (DefaultOffApps::drawingAnd3D().contains(c.app.id)) {  // its other row follows
      EXPECT_EQ(a.isOn(drawing, c.app.name), c.onAfterFlip);
    }
    EXPECT_EQ(a.saved().userEnabledDefaultOff, c.enabledDefaultOff);
    EXPECT_EQ(a.saved().userDisabledApps, c.disabled);
  }
}

TEST(AppsPaneTest, AnInstalledAppShowsItsIconAndAnotherTheFallbackTile) {
  AppsHost a;
  const std::string png = (a.data() / "writer.png").string();
  // A plain red picture, so that any pixel inside the drawn icon can be tested.
  ASSERT_TRUE(DrovanelUI::solidBitmap(16, 16, DrovanelUI::Rgba::hex(0xE5484D)).writePNG(png));
  a.workspace.install(
      "org.example.Writer",
      {.location = (a.data() / "writer.desktop").string(), .name = "Writer", .iconPNG = png});
  // Both are switched off to bring them into the same group. The second was never installed, so it
  // has no name or icon and appears under its identifier.
  a.store->setApp("org.example.Writer", true);
  a.store->setApp("org.example.Gone", true);
  a.model->reload();
  struct Case {
    const char* name;  // shown
    bool icon;
  } cases[] = {{"Writer", true}, {"org.example.Gone", false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const int row = a.rowOf(off, c.name);
    ASSERT_GE(row, 0);
    const LayoutTree& t = a.h.tree();
    int canvases = 0;
    for (int j = row; j < t[std::size_t(row)].subtreeEnd; ++j) {
      // Adds 1 for each canvas node, which is how an icon is drawn; the fallback tile is a glyph,
      // found as the row's first text.
      canvases += t[std::size_t(j)].kind() == NodeKind::canvas;
    }
    EXPECT_EQ(canvases, c.icon ? 1 : 0);
    EXPECT_EQ(textsUnder(t, row).front() == Lucide::appWindow.glyph(), !c.icon);
  }
  // The icon is drawn in its 32 × 32 frame.
  const DrovanelUI::Rect tile = a.h.tree()[std::size_t(a.rowOf(off, "Writer"))].frame;
  const DrovanelUI::Bitmap image = a.h.render(2);
  // Half of 32 from the row's left edge is the icon's centre. The colour has red 229 and green 72,
  // so the limits of 200 and 100 leave room for scaling.
  const DrovanelUI::Pixel p = DrovanelUI::probe(image, {tile.x + 16, tile.midY()}, 2);
  EXPECT_GT(p.red, 200);
  EXPECT_LT(p.green, 100);
}

// Rows go by name but the file's lists by identifier, so presses in row order reach the lists out
// of order, and sorting is checked after each one.
TEST(AppsPaneTest, EverySwitchLeavesBothListsSortedInTheFile) {
  AppsHost a;
  const std::vector<std::string> games = AppsPane::sorted(DefaultOffApps::games());
  // Switch on from the last row to the first, then off again in between.
  for (auto it = games.rbegin(); it != games.rend(); ++it) {
    a.flip("게임", a.model->appName(*it));
    const DrovSettings s = a.saved();
    EXPECT_TRUE(std::is_sorted(s.userEnabledDefaultOff.begin(), s.userEnabledDefaultOff.end()));
  }
  EXPECT_EQ(a.saved().userEnabledDefaultOff.size(), games.size());
  // Counts down to 0 without the unsigned index wrapping in the body. With five games, 4, 2 and 0
  // are switched off, giving three disabled and two enabled.
  for (std::size_t i = games.size(); i-- > 0;) {
    if (i % 2 == 0) a.flip("게임", a.model->appName(games[i]));
    const DrovSettings s = a.saved();
    EXPECT_TRUE(std::is_sorted(s.userDisabledApps.begin(), s.userDisabledApps.end()));
    EXPECT_TRUE(std::is_sorted(s.userEnabledDefaultOff.begin(), s.userEnabledDefaultOff.end()));
  }
  // Each switch-off has to move an identifier from one list to the other; one lost or kept in both
  // would change the sum.
  EXPECT_EQ(a.saved().userEnabledDefaultOff.size() + a.saved().userDisabledApps.size(),
            games.size());
}

}  // namespace
}  // namespace Drovanel
