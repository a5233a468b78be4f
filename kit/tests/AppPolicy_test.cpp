#include "AppPolicy.h"

#include <gtest/gtest.h>

#include "DefaultOffApps.h"

namespace DrovanelKit {
namespace {

using Ids = std::set<std::string, std::less<>>;

TEST(AppPolicy, IsDisabledTable) {
  struct Case {
    Ids userDisabled, overrides;
    std::optional<std::string_view> app;
    bool want;
  };
  const Ids everything{"com.apple.Terminal", "com.example.editor", "com.raycast.macos"};
  const Case cases[] = {
      {everything, everything, std::nullopt, false},
      {{}, {}, "com.apple.Terminal", true},
      {{}, {"com.apple.Terminal"}, "com.apple.Terminal", false},
      {{"com.apple.Terminal"}, {"com.apple.Terminal"}, "com.apple.Terminal", true},
      {{}, {}, "com.apple.terminal", false},
      {{}, {}, "com.apple.Terminal.helper", false},
      {{}, {}, "com.example.editor", false},
      {{"com.example.editor"}, {}, "com.example.editor", true},
      {{}, {}, "com.raycast.macos", true},
      {{}, {"com.raycast.macos"}, "com.raycast.macos", true},
      {{}, {}, "at.obdev.LaunchBar", true},
      {{}, {}, "com.figma.Desktop", true},
      {{}, {}, "app.quillnest.brightmoss.client", true},
      {{}, {}, "", false},
      // Linux identifiers, as a program name and as a desktop-file ID.
      {{}, {}, "gnome-terminal-server", true},
      {{}, {}, "org.gnome.Terminal.desktop", true},
      {{}, {"gnome-terminal-server"}, "gnome-terminal-server", false},
      {{}, {"gnome-terminal-server"}, "org.gnome.Terminal.desktop", true},
      {{}, {}, "gimp-2.10", true},
      {{}, {}, "com.valvesoftware.Steam.desktop", true},
      {{}, {}, "krunner", true},
      {{}, {"rofi"}, "rofi", true},
      {{}, {}, "gedit", false},
  };
  for (const Case& c : cases) {
    AppPolicy p{c.userDisabled, c.overrides};
    EXPECT_EQ(p.isDisabled(c.app), c.want) << c.app.value_or("(none)");
  }
}

// Each step: a choice for one app, then what the policy says and holds.
TEST(AppPolicy, UserChoicesTable) {
  struct Step {
    const char* app;
    bool disable;
    bool disabledAfter;
    Ids userDisabled, overrides;
  };
  struct Case {
    const char* name;
    std::vector<Step> steps;
  };
  const Case cases[] = {
      {"default-off app switched on and off again",
       {{"com.apple.Terminal", false, false, {}, {"com.apple.Terminal"}},
        {"com.apple.Terminal", true, true, {"com.apple.Terminal"}, {}}}},
      {"launcher stays off",
       {{"com.raycast.macos", true, true, {"com.raycast.macos"}, {}},
        {"com.raycast.macos", false, true, {}, {}}}},
      {"ordinary app switched off and on",
       {{"com.example.mail", true, true, {"com.example.mail"}, {}},
        {"com.example.mail", false, false, {}, {}}}},
      {"Linux default-off app switched on",
       {{"kitty", false, false, {}, {"kitty"}}, {"kitty", true, true, {"kitty"}, {}}}},
      {"ordinary app switched on", {{"com.example.mail", false, false, {}, {}}}},
  };
  for (const Case& c : cases) {
    AppPolicy p;
    for (const Step& s : c.steps) {
      p.setDisabled(s.disable, s.app);
      EXPECT_EQ(p.isDisabled(s.app), s.disabledAfter) << c.name;
      EXPECT_EQ(p.userDisabled, s.userDisabled) << c.name;
      EXPECT_EQ(p.userEnabledOverrides, s.overrides) << c.name;
    }
  }
}

TEST(DefaultOffApps, Tables) {
  struct Case {
    const AppTable& table;
    std::size_t rows;
    const char* someID;
    const char* name;
  };
  const Case cases[] = {
      {DefaultOffApps::drawingAnd3D(), 27, "com.clip-studio.paint", "CLIP STUDIO PAINT"},
      {DefaultOffApps::remoteAndVM(), 18, "com.apple.ScreenContinuity", "iPhone 미러링"},
      {DefaultOffApps::games(), 5, "com.riotgames.LeagueofLegends.GameClient", "League of Legends"},
      {DefaultOffApps::terminalsAndEditors(), 26, "com.apple.Terminal", "터미널"},
      {DefaultOffApps::all(), 76, "com.google.chrome.remotedesktop", "Chrome 원격 데스크톱"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(c.table.size(), c.rows) << c.someID;
    auto it = c.table.find(c.someID);
    ASSERT_NE(it, c.table.end()) << c.someID;
    EXPECT_EQ(it->second, c.name);
  }
  // 76 rows in the union: no identifier in two tables.
  std::size_t sum = 0;
  for (const AppTable* t : {&DefaultOffApps::drawingAnd3D(), &DefaultOffApps::remoteAndVM(),
                            &DefaultOffApps::games(), &DefaultOffApps::terminalsAndEditors()}) {
    sum += t->size();
    for (const auto& [id, name] : *t) EXPECT_EQ(DefaultOffApps::all().at(id), name);
  }
  EXPECT_EQ(sum, DefaultOffApps::all().size());
  EXPECT_EQ(Launchers::bundleIDs(),
            (std::set<std::string, std::less<>>{"com.runningwithcrayons.Alfred",
                                                "com.runningwithcrayons.Alfred-Preferences",
                                                "com.raycast.macos", "at.obdev.LaunchBar"}));
  for (const std::string& id : Launchers::bundleIDs())
    EXPECT_FALSE(DefaultOffApps::all().contains(id));
}

}  // namespace
}  // namespace DrovanelKit
