/*
 * Checks the step between the app's own state and the form that is synced. One direction builds
 * word lists and registers from the settings and the user dictionary; the other writes register
 * values into the settings and a word plan into the engine. Settings are tested as plain values,
 * while the word plan runs on a DrovEngine over a temporary directory, which is opened a second
 * time to see what was stored.
 */
#include "SyncMac.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "JSONValuePrint.h"
#include "drovanel/testing/temp_dir.h"

namespace DrovanelKit {
namespace {

namespace fs = std::filesystem;

TEST(SyncMac, LocalOffersTheListsAndThreeRegisters) {
  struct Case {
    std::int64_t theme;
    std::string_view name;
  };
  // The theme travels as a name. Numbers outside 0 to 2 go to the nearer end: 5 is offered as
  // "dark" and -1 as "system".
  const Case cases[] = {{0, "system"}, {1, "light"}, {2, "dark"}, {5, "dark"}, {-1, "system"}};
  // The repeated "b" collapses in the set, and the learned words are not offered at all.
  const DrovEngine::UserDict dict{{"b", "a", "b"}, {"c"}, {"learned"}};
  for (const Case& c : cases) {
    DrovSettings settings;
    settings.enabled = false;
    settings.toggleKey = ToggleKeyChoice::rightCommand;
    settings.theme = c.theme;
    const SyncLocal expected{
        .words = {{"keep", {"a", "b"}}, {"force", {"c"}}},
        .registers = {{"settings",
                       {{"auto_switch", {false}},
                        {"toggle_key_mac", {"rightCommand"}},
                        {"theme", {c.name}}}}},
    };
    EXPECT_EQ(SyncMac::local(settings, dict), expected) << c.theme;
  }
}

// A value of the wrong type or an unknown name leaves its setting as it was. Names are matched
// with their case, so "Dark" is refused.
TEST(SyncMac, ApplyTakesValuesOfTheirFormOnly) {
  struct Case {
    std::string_view name;
    SyncRegisterValues regs;
    // The expected return value: true if a setting really got another value, so applying equal
    // values gives false.
    bool changed;
    bool enabled;
    ToggleKeyChoice toggleKey;
    std::int64_t theme;
  };
  // From enabled, capsLock and theme 1.
  const Case cases[] = {
      {"the number 1 is no boolean",
       {{"auto_switch", 1}},
       false,
       true,
       ToggleKeyChoice::capsLock,
       1},
      {"false turns the converter off",
       {{"auto_switch", false}},
       true,
       false,
       ToggleKeyChoice::capsLock,
       1},
      {"known key",
       {{"toggle_key_mac", "controlSpace"}},
       true,
       true,
       ToggleKeyChoice::controlSpace,
       1},
      {"unknown key", {{"toggle_key_mac", "shift"}}, false, true, ToggleKeyChoice::capsLock, 1},
      {"key as a number", {{"toggle_key_mac", 2}}, false, true, ToggleKeyChoice::capsLock, 1},
      {"theme dark", {{"theme", "dark"}}, true, true, ToggleKeyChoice::capsLock, 2},
      {"theme system", {{"theme", "system"}}, true, true, ToggleKeyChoice::capsLock, 0},
      {"unknown theme", {{"theme", "Dark"}}, false, true, ToggleKeyChoice::capsLock, 1},
      {"theme as its integer", {{"theme", 2}}, false, true, ToggleKeyChoice::capsLock, 1},
      {"equal values",
       {{"auto_switch", true}, {"toggle_key_mac", "capsLock"}, {"theme", "light"}},
       false,
       true,
       ToggleKeyChoice::capsLock,
       1},
      {"other keys ignored",
       {{"enabled", false}, {"fastSwitch", true}},
       false,
       true,
       ToggleKeyChoice::capsLock,
       1},
      {"all three",
       {{"auto_switch", false}, {"toggle_key_mac", "rightCommand"}, {"theme", "dark"}},
       true,
       false,
       ToggleKeyChoice::rightCommand,
       2},
  };
  for (const Case& c : cases) {
    DrovSettings settings;
    settings.theme = 1;
    // Copying the starting settings first means that the comparison also catches a change to a
    // field that the case does not list.
    DrovSettings expected = settings;
    expected.enabled = c.enabled;
    expected.toggleKey = c.toggleKey;
    expected.theme = c.theme;
    EXPECT_EQ(SyncMac::apply(c.regs, settings), c.changed) << c.name;
    EXPECT_EQ(settings, expected) << c.name;
  }
}

// Text that is no JSON object gives nullopt, which keeps an unreadable dictionary apart from an
// empty one. Had it been read as empty, the words would look removed.
TEST(SyncMac, WordsOnlyFromADictionaryObject) {
  EXPECT_EQ(SyncMac::words("[]"), std::nullopt);
  EXPECT_EQ(SyncMac::words("not json"), std::nullopt);
  EXPECT_EQ(SyncMac::words(""), std::nullopt);
  EXPECT_EQ(SyncMac::words("{}"), DrovEngine::UserDict{});
  // An entry may be plain text or an object with "keys"; the number 3 is skipped without refusing
  // the rest.
  EXPECT_EQ(SyncMac::words(R"({"keep":["a",{"keys":"b"},3],"force":["c"],"learned":["d"]})"),
            (DrovEngine::UserDict{{"a", "b"}, {"c"}, {"d"}}));
}

TEST(SyncMac, ApplyWordsForgetsBeforeItImports) {
  drovanel_testing::TempDir dir;
  const fs::path data = fs::path(dir.path()) / "data";
  {
    // This engine ends with the block, so the one opened after it has to read the words from disk.
    DrovEngine engine(data);
    engine.keepWord("teh");
    engine.keepWord("qwer");
    engine.forceWord("asdf");
    std::optional<DrovEngine::UserDict> dict = SyncMac::words(engine.userDictJSON());
    ASSERT_TRUE(dict.has_value());
    EXPECT_EQ(SyncMac::local({}, *dict).words,
              (SyncWords{{"keep", {"qwer", "teh"}}, {"force", {"asdf"}}}));

    // The server moved "teh" from keep to force and removed "asdf".
    const WordPlan plan{{"asdf", "teh"}, {{"force", {"teh"}}, {"keep", {"zxcv"}}}};
    // The order shows in "teh", which is both forgotten and added to force. Forgetting drops it
    // from keep, then the import puts it in force. The other way round, the forgetting would
    // remove the word that had just been imported.
    SyncMac::applyWords(plan, engine);
    const DrovEngine::UserDict after = engine.userDict();
    EXPECT_EQ(after.keep, (std::vector<std::string>{"qwer", "zxcv"}));
    EXPECT_EQ(after.force, (std::vector<std::string>{"teh"}));
  }
  // What was applied is on disk.
  DrovEngine again(data);
  EXPECT_EQ(again.userDict().force, (std::vector<std::string>{"teh"}));
  EXPECT_EQ(again.userDict().keep, (std::vector<std::string>{"qwer", "zxcv"}));

  // An empty plan changes nothing.
  SyncMac::applyWords({}, again);
  EXPECT_EQ(again.userDict().keep, (std::vector<std::string>{"qwer", "zxcv"}));
}

}  // namespace
}  // namespace DrovanelKit
