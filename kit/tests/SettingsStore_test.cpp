/*
 * Runs the settings store against real temporary folders: lenient reading, the exact JSON written,
 * change announcements, and behaviour when the file is damaged or cannot be replaced. A store
 * reads settings.json when it is created; a change made through update or setApp is then written,
 * and announced once the write has succeeded. Many tests open a second store on the same folder or
 * read the file back, so that memory and disk are checked separately. The last test covers where
 * the data folder comes from.
 */
#include "SettingsStore.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "LexiconPacks.h"
#include "drovanel/testing/temp_dir.h"

namespace DrovanelKit {
namespace {

namespace fs = std::filesystem;
using drovanel_testing::read_file;
using drovanel_testing::write_file;

// Starts from the defaults, so a table row names just the fields that differ. The parameter is a
// plain function pointer, so the lambdas passed in cannot capture anything.
DrovSettings with(void (*change)(DrovSettings&)) {
  DrovSettings s;
  change(s);
  return s;
}

TEST(SettingsStore, LenientReadingTable) {
  struct Case {
    std::optional<std::string> file;  // nothing: no file
    DrovSettings want;
  };
  // Each key is judged by itself: a value of the wrong type keeps that field's default and the
  // other keys still count, as with "enabled":"yes" beside a good fastSwitch. A list with one
  // entry that is no string is dropped whole, while order and duplicates in a good list survive
  // reading. A theme must be a whole number that fits, so 1.5 and 1e300 are ignored but -2 is
  // kept. Key names are matched in exact case, and unknown ones are skipped.
  const Case cases[] = {
      {std::nullopt, {}},
      {"{}", {}},
      {"[]", {}},
      {"not json", {}},
      {"", {}},
      {R"({"enabled":"yes","fastSwitch":true})",
       with([](DrovSettings& s) { s.fastSwitch = true; })},
      {R"({"enabled":false,"toggleKey":"shift"})",
       with([](DrovSettings& s) { s.enabled = false; })},
      {R"({"enabled":null,"toggleKey":3})", {}},
      {R"({"toggleKey":"controlSpace"})",
       with([](DrovSettings& s) { s.toggleKey = ToggleKeyChoice::controlSpace; })},
      {R"({"toggleKey":"RightCommand"})", {}},
      {R"({"userDisabledApps":["a",1,"b"],"userEnabledDefaultOff":["c"]})",
       with([](DrovSettings& s) { s.userEnabledDefaultOff = {"c"}; })},
      {R"({"userDisabledApps":["b","a","b"],"userEnabledDefaultOff":"c"})",
       with([](DrovSettings& s) {
         s.userDisabledApps = {"b", "a", "b"};
       })},
      {R"({"theme":7})", with([](DrovSettings& s) { s.theme = 7; })},
      {R"({"theme":-2})", with([](DrovSettings& s) { s.theme = -2; })},
      {R"({"theme":1.5})", {}},
      {R"({"theme":"1"})", {}},
      {R"({"theme":1e300})", {}},
      {R"({"routeF18":true,"showIndicator":false,"launchAtLogin":true,"onboardingDone":true,"extra":{"a":1}})",
       with([](DrovSettings& s) {
         s.routeF18 = true;
         s.showIndicator = false;
         s.launchAtLogin = true;
         s.onboardingDone = true;
       })},
      {R"({"routeF18":1,"showIndicator":"false","launchAtLogin":[],"onboardingDone":{}})", {}},
  };
  for (const Case& c : cases) {
    drovanel_testing::TempDir dir;
    if (c.file) write_file(dir / "settings.json", *c.file);
    SettingsStore store(dir.path());
    EXPECT_EQ(store.settings(), c.want) << c.file.value_or("(no file)");
    // The row without a file relies on read_file giving an empty string for a path that is not
    // there.
    EXPECT_EQ(read_file(dir / "settings.json"), c.file.value_or(""))
        << "nothing is written at creation";
  }
}

TEST(SettingsStore, WritesSortedKeys) {
  // The expected text fixes the defaults as well as the format: keys in alphabetical order, two
  // spaces of indent and a newline at the end.
  EXPECT_EQ(DrovSettings{}.toJSON(),
            "{\n"
            "  \"enabled\": true,\n"
            "  \"fastSwitch\": false,\n"
            "  \"launchAtLogin\": false,\n"
            "  \"onboardingDone\": false,\n"
            "  \"routeF18\": false,\n"
            "  \"showIndicator\": true,\n"
            "  \"theme\": 0,\n"
            "  \"toggleKey\": \"capsLock\",\n"
            "  \"userDisabledApps\": [],\n"
            "  \"userEnabledDefaultOff\": []\n"
            "}\n");
  // Every field differs from its default, so a field lost in writing or reading shows up in the
  // round trip below. The initialisers must follow the order of declaration in the struct, which
  // is not the order of the keys in the output. The quote and the backslash in the second app name
  // test the escaping.
  DrovSettings s{.enabled = false,
                 .toggleKey = ToggleKeyChoice::rightCommand,
                 .fastSwitch = true,
                 .routeF18 = true,
                 .showIndicator = false,
                 .launchAtLogin = true,
                 .userDisabledApps = {"com.example.a", "odd\"name\\"},
                 .userEnabledDefaultOff = {"com.apple.Terminal"},
                 .onboardingDone = true,
                 .theme = -3};
  EXPECT_EQ(s.toJSON(),
            "{\n"
            "  \"enabled\": false,\n"
            "  \"fastSwitch\": true,\n"
            "  \"launchAtLogin\": true,\n"
            "  \"onboardingDone\": true,\n"
            "  \"routeF18\": true,\n"
            "  \"showIndicator\": false,\n"
            "  \"theme\": -3,\n"
            "  \"toggleKey\": \"rightCommand\",\n"
            "  \"userDisabledApps\": [\"com.example.a\", \"odd\\\"name\\\\\"],\n"
            "  \"userEnabledDefaultOff\": [\"com.apple.Terminal\"]\n"
            "}\n");
  EXPECT_EQ(DrovSettings::fromJSON(s.toJSON()), s);
}

// Records what the store announced.
struct Announcements {
  explicit Announcements(SettingsStore& store) {
    // The callback keeps a pointer to this object, so the object must stay where it is for as long
    // as the store may announce. The tests declare it after the store and make no change once it
    // is gone.
    store.onChange([this](const DrovSettings& s) { seen.push_back(s); });
  }
  std::vector<DrovSettings> seen;
};

TEST(SettingsStore, UpdateWritesAndAnnouncesChangesOnly) {
  drovanel_testing::TempDir dir;
  SettingsStore store(dir.path());
  Announcements calls(store);

  // enabled is already true by default, so the edit changes nothing: no file appears and nobody is
  // told.
  EXPECT_EQ(store.update([](DrovSettings& s) { s.enabled = true; }), SettingsWrite::unchanged);
  EXPECT_FALSE(fs::exists(dir / "settings.json"));
  EXPECT_TRUE(calls.seen.empty());

  EXPECT_EQ(store.update([](DrovSettings& s) { s.fastSwitch = true; }), SettingsWrite::saved);
  DrovSettings want{.fastSwitch = true};
  EXPECT_EQ(store.settings(), want);
  EXPECT_EQ(read_file(dir / "settings.json"), want.toJSON());
  EXPECT_EQ(calls.seen, std::vector<DrovSettings>{want});
  // A fresh store has nothing but the file to go by, so this proves that the change reached the
  // disk.
  EXPECT_EQ(SettingsStore(dir.path()).settings(), want);
}

TEST(SettingsStore, FailedWriteIsReportedAndNotAnnounced) {
  drovanel_testing::TempDir dir;
  SettingsStore store(dir.path());
  Announcements calls(store);
  // A folder in the file's place: the rename onto it fails.
  fs::create_directories(fs::path(dir / "settings.json") / "blocker");

  auto turnOff = [](DrovSettings& s) { s.enabled = false; };
  // Three routes to the same failing write: a general change, an app change and a plain save.
  EXPECT_EQ(store.update(turnOff), SettingsWrite::failed);
  EXPECT_EQ(store.setApp("com.example.a", true), SettingsWrite::failed);
  EXPECT_FALSE(store.save());
  // A failed write leaves the old settings in memory, so the store does not claim a state that the
  // disk lacks.
  EXPECT_EQ(store.settings(), DrovSettings{});
  EXPECT_TRUE(calls.seen.empty());

  fs::remove_all(dir / "settings.json");
  // With the obstacle gone the same store works again. The single announcement belongs to this
  // change; the failed ones are not delivered late.
  EXPECT_EQ(store.update(turnOff), SettingsWrite::saved);
  EXPECT_EQ(calls.seen.size(), 1u);
  EXPECT_FALSE(store.settings().enabled);
}

// A FIFO in the file's place used to hang the companion for ever, a link to
// /dev/zero to exhaust its memory. The store is made in a child, so that a
// hang fails the test instead of stalling it.
TEST(SettingsStore, NeverHangsOnWhatStandsInTheFilesPlace) {
  // The padding alone is maxFileSize bytes long, so with the text around it the file is over the
  // limit.
  const std::string huge =
      "{\"fastSwitch\":true," + std::string(SettingsStore::maxFileSize, ' ') + "}";
  // Opening a FIFO for reading normally waits for a writer, and /dev/zero has no end, so neither
  // may be read like an ordinary file. In all three cases the store is expected to come up with
  // the default settings.
  const std::function<void(const std::string&)> places[] = {
      [](const std::string& f) { ASSERT_EQ(::mkfifo(f.c_str(), 0600), 0); },
      [](const std::string& f) { fs::create_symlink("/dev/zero", f); },
      [&](const std::string& f) { write_file(f, huge); },
  };
  for (const auto& place : places) {
    drovanel_testing::TempDir dir;
    place(dir / "settings.json");
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    // The alarm ends a child that hangs, and _exit leaves without running destructors, so the
    // child does not remove the temporary folder that the parent still owns. Status 0 means
    // default settings and 3 means something else was read.
    if (child == 0) {
      ::alarm(10);
      SettingsStore store(dir.path());
      ::_exit(store.settings() == DrovSettings{} ? 0 : 3);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    // A child killed by the alarm did not exit normally, so WIFEXITED is false and the raw status
    // is printed.
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "status " << status;
  }
}

// A malformed file used to be overwritten by the next change; now its bytes
// are kept aside.
TEST(SettingsStore, MalformedFileIsSetAsideNotOverwritten) {
  // Three ways to be unusable: text cut off in the middle, JSON that is not an object, and a file
  // over the size limit.
  const std::string texts[] = {
      "{\"enabled\": fal", "[1, 2]",
      "{\"enabled\":false," + std::string(SettingsStore::maxFileSize, ' ') + "}"};
  for (const std::string& text : texts) {
    drovanel_testing::TempDir dir;
    write_file(dir / "settings.json", text);
    SettingsStore store(dir.path());
    EXPECT_EQ(store.update([](DrovSettings& s) { s.fastSwitch = true; }), SettingsWrite::saved);
    std::vector<std::string> aside;
    for (const auto& e : fs::directory_iterator(dir.path())) {
      const std::string name = e.path().filename();
      // What follows "bad-" is left open here; the test asks for exactly one such file holding the
      // original bytes.
      if (name.starts_with("settings.json.bad-")) aside.push_back(read_file(e.path()));
    }
    EXPECT_EQ(aside, std::vector<std::string>{text}) << text.substr(0, 20);
    EXPECT_TRUE(SettingsStore(dir.path()).settings().fastSwitch);
  }
  // Mended by someone else in between: nothing to set aside.
  drovanel_testing::TempDir dir;
  write_file(dir / "settings.json", "oops");
  SettingsStore store(dir.path());
  // The store was created while the file was bad, so save has to judge the file as it stands now,
  // not as it was when first read.
  write_file(dir / "settings.json", "{}");
  EXPECT_TRUE(store.save());
  std::size_t entries = 0;
  for ([[maybe_unused]] const auto& e : fs::directory_iterator(dir.path())) ++entries;
  // One entry means settings.json alone: no copy set aside and no temporary file left behind.
  EXPECT_EQ(entries, 1u);
}

TEST(SettingsStore, SetAppTable) {
  struct Case {
    const char* name;
    const char* file;
    const char* app;
    // The state asked for: true turns the app off, false turns it on.
    bool disabled;
    SettingsWrite want;
    std::vector<std::string> userDisabledApps, userEnabledDefaultOff;
  };
  // An app that is off by default moves between the two lists: turning Terminal on takes it out of
  // userDisabledApps and records it in userEnabledDefaultOff, and turning it off does the reverse.
  // An ordinary app just enters or leaves userDisabledApps. The call also sorts the lists and
  // removes duplicates, so b, a, b becomes a, b and counts as a change to save even though the app
  // was off already.
  const Case cases[] = {
      {"already off, lists in order",
       R"({"userDisabledApps":["a.app","b.app"]})",
       "a.app",
       true,
       SettingsWrite::unchanged,
       {"a.app", "b.app"},
       {}},
      {"already off, lists out of order",
       R"({"userDisabledApps":["b.app","a.app","b.app"]})",
       "a.app",
       true,
       SettingsWrite::saved,
       {"a.app", "b.app"},
       {}},
      {"default-off app on",
       R"({"userDisabledApps":["com.apple.Terminal","z.app"]})",
       "com.apple.Terminal",
       false,
       SettingsWrite::saved,
       {"z.app"},
       {"com.apple.Terminal"}},
      {"default-off app off",
       R"({"userEnabledDefaultOff":["org.krita","com.apple.Terminal"]})",
       "com.apple.Terminal",
       true,
       SettingsWrite::saved,
       {"com.apple.Terminal"},
       {"org.krita"}},
      {"ordinary app on",
       R"({"userDisabledApps":["a.app","b.app"]})",
       "a.app",
       false,
       SettingsWrite::saved,
       {"b.app"},
       {}},
      {"ordinary app on, not listed", "{}", "a.app", false, SettingsWrite::unchanged, {}, {}},
      {"launcher on",
       R"({"userDisabledApps":["com.raycast.macos"]})",
       "com.raycast.macos",
       false,
       SettingsWrite::saved,
       {},
       {}},
  };
  for (const Case& c : cases) {
    drovanel_testing::TempDir dir;
    write_file(dir / "settings.json", c.file);
    SettingsStore store(dir.path());
    Announcements calls(store);
    EXPECT_EQ(store.setApp(c.app, c.disabled), c.want) << c.name;
    EXPECT_EQ(store.settings().userDisabledApps, c.userDisabledApps) << c.name;
    EXPECT_EQ(store.settings().userEnabledDefaultOff, c.userEnabledDefaultOff) << c.name;
    EXPECT_EQ(calls.seen.size(), c.want == SettingsWrite::saved ? 1u : 0u) << c.name;
    // com.raycast.macos stays disabled in the policy even after the user turns it on, though its
    // entry leaves the list. The std::string is needed so that the texts are compared and not two
    // pointers.
    EXPECT_EQ(store.policy().isDisabled(c.app),
              c.disabled || std::string(c.app) == "com.raycast.macos")
        << c.name;
    // After an unchanged result the file still holds the short text written by the test, which is
    // not what toJSON gives.
    if (c.want == SettingsWrite::saved) {
      EXPECT_EQ(read_file(dir / "settings.json"), store.settings().toJSON()) << c.name;
    }
  }
}

TEST(SettingsStore, DataDirectoryFromTheEnvironment) {
  drovanel_testing::TempDir dir;
  const char* before = std::getenv("DROVANEL_DATA_DIR");
  // Copied before setenv, because the pointer from getenv may no longer be valid once the
  // environment changes.
  std::optional<std::string> saved = before ? std::optional<std::string>(before) : std::nullopt;
  ::setenv("DROVANEL_DATA_DIR", dir.path().c_str(), 1);
  EXPECT_EQ(SettingsStore::defaultDir(), fs::path(dir.path()));
  EXPECT_EQ(LexiconPacks::userDir(), fs::path(dir.path()) / "packs");
  // Asking for the folder gives its path and does not create it.
  EXPECT_FALSE(fs::exists(fs::path(dir.path()) / "packs"));
  // The environment belongs to the whole process, so the old value, or its absence, is put back
  // for the tests that follow.
  if (saved) {
    ::setenv("DROVANEL_DATA_DIR", saved->c_str(), 1);
  } else {
    ::unsetenv("DROVANEL_DATA_DIR");
  }
}

}  // namespace
}  // namespace DrovanelKit
