/*
 * Tests the state that Shared keeps for the input method: cached settings, the per-application
 * policy, the choice of pack directory, the published language and the check for a replaced
 * bundle. The cache tests count attribute reads and parses separately, because a read of the
 * modification time leads to a parse only when that time is new. Time comes from the testbed's
 * clock, while file times are set by hand.
 */
#include "Shared.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "ImeTestbed.h"

namespace DrovanelIMETest {
namespace {

namespace fs = std::filesystem;

// Gives each version of a file its own time; two quick writes could otherwise share a time stamp
// and the second would go unparsed.
void setMtime(const std::string& path, int secondsAgo) {
  fs::last_write_time(path, fs::file_time_type::clock::now() - std::chrono::seconds(secondsAgo));
}

TEST(Shared, SettingsAreReadOnceASecondAndParsedOnlyOnANewModificationTime) {
  Testbed bed;
  const std::string path = bed.dataFile("settings.json");
  drovanel_testing::write_file(path, R"({"fastSwitch": true})");
  setMtime(path, 100);
  EXPECT_TRUE(bed.shared.settings().fastSwitch);
  bed.clock.advance(Duration(0.5));
  EXPECT_TRUE(bed.shared.settings().fastSwitch);
  EXPECT_EQ(bed.shared.attributeReads(), 1);
  EXPECT_EQ(bed.shared.parses(), 1);

  // After the notification the time is read again; the same time: no parse.
  bed.shared.settingsChanged();
  // Called only for its effect on the counters: reads go from 1 to 2, parses stay at 1.
  bed.shared.settings();
  EXPECT_EQ(bed.shared.attributeReads(), 2);
  EXPECT_EQ(bed.shared.parses(), 1);

  drovanel_testing::write_file(path, R"({"fastSwitch": false})");
  setMtime(path, 50);
  bed.shared.settingsChanged();
  EXPECT_FALSE(bed.shared.settings().fastSwitch);
  EXPECT_EQ(bed.shared.parses(), 2);

  // Without the notification the cache holds for a second.
  drovanel_testing::write_file(path, R"({"fastSwitch": true})");
  setMtime(path, 10);
  // 0.9 s after the last read the old value still holds; the further 0.2 s makes 1.1 s, past the
  // one-second limit, and the file is looked at again.
  bed.clock.advance(Duration(0.9));
  EXPECT_FALSE(bed.shared.settings().fastSwitch);
  bed.clock.advance(Duration(0.2));
  EXPECT_TRUE(bed.shared.settings().fastSwitch);

  // A file that goes away gives the defaults again.
  fs::remove(path);
  bed.shared.settingsChanged();
  EXPECT_EQ(bed.shared.settings(), Shared::Settings{});
}

TEST(Shared, EachKeyIsTakenOnlyInItsForm) {
  struct Case {
    const char* json;
    Shared::Settings expected;
  };
  Shared::Settings custom;
  custom.enabled = false;
  custom.toggleKey = "rightCommand";
  custom.fastSwitch = true;
  custom.routeF18 = true;
  // A set, so the list "b", "a", "a" in the JSON compares equal: order and duplicates do not
  // matter.
  custom.policy.userDisabled = {"a", "b"};
  custom.policy.userEnabledOverrides = {"com.adobe.Photoshop"};
  // Unknown keys such as theme are ignored. A value of the wrong type leaves its default, and a
  // single number in a list of applications discards the entire list, not just that entry. Text
  // cut off in the middle gives all defaults, even though enabled could be read from it.
  const Case cases[] = {
      {R"({"enabled": false, "toggleKey": "rightCommand", "fastSwitch": true, "routeF18": true,
           "userDisabledApps": ["b", "a", "a"], "userEnabledDefaultOff": ["com.adobe.Photoshop"],
           "theme": 2})",
       custom},
      {R"({"enabled": 0, "toggleKey": 3, "fastSwitch": "yes", "userDisabledApps": ["a", 1],
           "userEnabledDefaultOff": "com.adobe.Photoshop"})",
       Shared::Settings{}},
      {"[true]", Shared::Settings{}},
      {"{\"enabled\": false", Shared::Settings{}},
      {"", Shared::Settings{}},
  };
  for (const Case& c : cases) EXPECT_EQ(Shared::Settings::fromJSON(c.json), c.expected) << c.json;
}

TEST(Shared, AutomaticSwitchingPerApplication) {
  Shared::Settings s;
  EXPECT_TRUE(s.automatic("org.example.editor"));
  EXPECT_FALSE(s.automatic("com.adobe.Photoshop"));  // off by default
  EXPECT_FALSE(s.automatic("com.raycast.macos"));    // a launcher
  // An override by the user lifts the default for the first application but has no effect on the
  // launcher.
  s.policy.userEnabledOverrides.insert("com.adobe.Photoshop");
  s.policy.userEnabledOverrides.insert("com.raycast.macos");
  s.policy.userDisabled.insert("org.example.editor");
  EXPECT_TRUE(s.automatic("com.adobe.Photoshop"));
  EXPECT_FALSE(s.automatic("com.raycast.macos"));
  EXPECT_FALSE(s.automatic("org.example.editor"));
  // The main switch outranks the overrides: the application enabled just above is off again.
  s.enabled = false;
  EXPECT_FALSE(s.automatic("com.adobe.Photoshop"));
  EXPECT_FALSE(s.automatic("unknown"));
}

TEST(Shared, PackDirIsTheDataPacksOnlyWhenTheyHoldAPack) {
  struct Case {
    std::vector<std::string> files;
    bool own;
  };
  // A rules file alone does not count; the lexicon file has to be there too. Both hold only "x",
  // so the choice does not depend on their being readable packs.
  const Case cases[] = {{{}, false},
                        {{"drovanel-rules-3.dvrp"}, false},
                        {{"drovanel-rules-3.dvrp", "drovanel-lexicon-2.dvpk"}, true}};
  for (const Case& c : cases) {
    Testbed bed;
    fs::create_directories(bed.dataFile("packs"));
    for (const std::string& f : c.files)
      drovanel_testing::write_file(bed.dataFile("packs/" + f), "x");
    EXPECT_EQ(bed.shared.packDir(), c.own ? bed.dataFile("packs") : bed.dir / "share/packs");
  }
}

TEST(Shared, PublishLangTellsTheCompanionAndIsRemembered) {
  Testbed bed;
  EXPECT_EQ(bed.shared.activeLanguage(), std::nullopt);
  bed.shared.publishLang(0);
  bed.shared.publishLang(1);
  EXPECT_EQ(bed.shared.activeLanguage(), 1);
  // 0 is sent as ko false and 1 as ko true, one notification per call and in order; the last value
  // is what activeLanguage returns.
  const std::vector<FakeNotificationBus::Posted> expected{
      {"app.quillnest.drovanel.ime-lang", {{"ko", false}}},
      {"app.quillnest.drovanel.ime-lang", {{"ko", true}}}};
  EXPECT_EQ(bed.bus.posted(), expected);
}

TEST(Shared, TheBundleCountsAsReplacedOnlyWhenBothBuildsAreKnownAndDiffer) {
  using S = std::optional<std::string>;
  // An unknown build on either side counts as no difference, so a failed read can't make the
  // process quit.
  EXPECT_FALSE(Shared::diskBuildDiffers(S(), S("2")));
  EXPECT_FALSE(Shared::diskBuildDiffers(S("1"), S()));
  EXPECT_FALSE(Shared::diskBuildDiffers(S("1"), S("1")));
  EXPECT_TRUE(Shared::diskBuildDiffers(S("1"), S("2")));

  drovanel_testing::TempDir share;
  drovanel_testing::write_file(share / "drovanel-ime.json", R"({"version": "1"})");
  Testbed bed;
  BundleInfo bundle(share.path(), "drovanel-ime");
  // Built on its own bundle directory, so the file can be rewritten while the launch build stays
  // 1.
  Shared shared(bed.clock, bed.connection, bed.secure, bundle, bed.dir / "data");
  EXPECT_EQ(shared.launchBuild(), "1");
  EXPECT_FALSE(shared.replacedOnDisk());
  // Unparsable JSON, as a reader might find in the middle of an update, gives no build and so no
  // replacement.
  drovanel_testing::write_file(share / "drovanel-ime.json", "{");
  EXPECT_FALSE(shared.replacedOnDisk());
  drovanel_testing::write_file(share / "drovanel-ime.json", R"({"version": "2"})");
  EXPECT_TRUE(shared.replacedOnDisk());
}

}  // namespace
}  // namespace DrovanelIMETest
