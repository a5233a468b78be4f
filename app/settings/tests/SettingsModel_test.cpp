/*
 * Drives the settings model over a real store and engine in temporary directories, with the login
 * item and the workspace faked. Changes go in through the model and are checked in its own values,
 * in the store, in the files on disk and in two counters: one for notifications to subscribers,
 * one for local changes meant for sync. Application names and icons are tested against the fake
 * workspace first, then against real desktop entries in an XDG tree.
 */
#include "SettingsModel.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "drovanel/testing/temp_dir.h"
#include "fake/FakeLoginItem.h"
#include "fake/FakeWorkspace.h"
#include "linux/DesktopApps.h"

namespace Drovanel {
namespace {

namespace fs = std::filesystem;
using drovanel_testing::read_file;
using drovanel_testing::TempDir;
using drovanel_testing::write_file;
using DrovanelKit::DrovSettings;
using DrovanelPlatform::FakeLoginItem;
using DrovanelPlatform::FakeWorkspace;
using DrovanelPlatform::LoginItem;

const std::string approval = "데스크톱 설정 > 시작 프로그램에서 허용해 주세요";
const std::string loginFailure =
    "자동 실행을 변경하지 못했어요. 데스크톱 설정 > 시작 프로그램을 확인해 주세요.";

// The model on the real engine and store in a fresh data directory, with
// the login item and the workspace faked.
struct Fixture {
  // Member order matters. The directories come first, so they outlive the store, engine and model
  // that use them, and bundle takes its path from resources. The subscription comes last and is
  // therefore dropped before the model it belongs to.
  TempDir data;
  TempDir resources;
  FakeLoginItem loginItem;
  FakeWorkspace workspace;
  DrovanelPlatform::BundleInfo bundle{resources.path(), "Drovanel"};
  // These three are optional because they can only be built in the constructor body, after the
  // settings file has been written.
  std::optional<DrovanelKit::SettingsStore> store;
  std::optional<DrovanelKit::DrovEngine> engine;
  std::optional<SettingsModel> model;
  int published = 0;
  int localChanges = 0;
  DrovanelUI::Subscription subscription;

  // Everything the model reads at construction is in place first: the saved file before the store
  // opens it, the login status before the model asks for it. Subscribing comes last, so published
  // starts at 0 and counts only what a test causes.
  explicit Fixture(LoginItem::Status status = LoginItem::notRegistered,
                   const std::optional<DrovSettings>& saved = std::nullopt) {
    if (saved) write_file(settingsPath(), saved->toJSON());
    loginItem.current = status;
    store.emplace(data.path());
    engine.emplace(fs::path(data.path()));
    model.emplace(
        *store, *engine, [] { return std::optional<CurrentApp>(); },
        SettingsServices{loginItem, workspace, bundle});
    model->setOnLocalChange([this] { ++localChanges; });
    subscription = model->subscribe([this] { ++published; });
  }
  std::string settingsPath() const { return data / "settings.json"; }
  // A folder in the file's place: no write of the settings reaches the disk.
  void blockSettingsFile() const { fs::create_directories(fs::path(settingsPath()) / "blocker"); }
};

TEST(SettingsModel, RunsUntilTheShellSaysOtherwise) {
  Fixture f;
  EXPECT_TRUE(f.model->running());
  // Setting the callback does not ask it at once. The model keeps its initial true until reload.
  f.model->setIsRunning([] { return false; });
  EXPECT_TRUE(f.model->running());
  f.model->reload();
  EXPECT_FALSE(f.model->running());
}

struct StatusCase {
  LoginItem::Status status;
  bool on;
  std::optional<std::string> message;
};

TEST(SettingsModel, LoginItemStatusShowsAsSwitchAndHint) {
  // An item waiting for approval shows as on, and it is the only status that brings a hint.
  const StatusCase cases[] = {
      {LoginItem::notRegistered, false, std::nullopt},
      {LoginItem::enabled, true, std::nullopt},
      {LoginItem::requiresApproval, true, approval},
      {LoginItem::notFound, false, std::nullopt},
  };
  for (const StatusCase& c : cases) {
    SCOPED_TRACE(int(c.status));
    Fixture f(c.status);
    EXPECT_EQ(f.model->launchAtLogin(), c.on);
    EXPECT_EQ(f.model->launchAtLoginMessage(), c.message);
  }
}

// wantOn is what the switch shows, taken from the desktop; wantStored is what the settings hold.
// They differ when the desktop accepts the change but the file cannot be written.
struct LoginCase {
  const char* name;
  LoginItem::Status before;
  bool storedBefore;
  // Matters only for a successful registration: the "unregistered" case sets it to enabled and
  // still ends up off.
  LoginItem::Status afterRegister;
  bool fail;
  bool unwritable;
  bool turnOn;
  bool wantOn;
  std::optional<std::string> wantMessage;
  bool wantStored;
  bool wantFileChanged;
};

TEST(SettingsModel, LoginItemChangesStoreWhatTheDesktopReports) {
  const LoginCase cases[] = {
      {"approval pending counts as on", LoginItem::notRegistered, false,
       LoginItem::requiresApproval, false, false, true, true, approval, true, true},
      {"registered", LoginItem::notRegistered, false, LoginItem::enabled, false, false, true, true,
       std::nullopt, true, true},
      {"failed unregister keeps the stored value", LoginItem::enabled, true, LoginItem::enabled,
       true, false, false, true, loginFailure, true, false},
      {"failed register", LoginItem::notRegistered, false, LoginItem::enabled, true, false, true,
       false, loginFailure, false, false},
      {"unregistered", LoginItem::enabled, true, LoginItem::enabled, false, false, false, false,
       std::nullopt, false, true},
      // The item is registered, but the settings file cannot take it: the
      // settings show what is stored, not what was asked for.
      {"unwritable settings", LoginItem::notRegistered, false, LoginItem::enabled, false, true,
       true, true, std::nullopt, false, false},
  };
  for (const LoginCase& c : cases) {
    SCOPED_TRACE(c.name);
    Fixture f(c.before, DrovSettings{.launchAtLogin = c.storedBefore});
    f.loginItem.afterRegister = c.afterRegister;
    // Both directions are set to fail together; turnOn decides which of them the case meets.
    f.loginItem.failRegister = f.loginItem.failUnregister = c.fail;
    if (c.unwritable) {
      // The file has to go first, because a directory cannot be created under a path that is a
      // regular file.
      fs::remove(f.settingsPath());
      f.blockSettingsFile();
    }
    const std::string fileBefore = c.unwritable ? "" : read_file(f.settingsPath());
    f.model->setLaunchAtLogin(c.turnOn);
    EXPECT_EQ(f.model->launchAtLogin(), c.wantOn);
    EXPECT_EQ(f.model->launchAtLoginMessage(), c.wantMessage);
    // Model and store are compared separately, so a model showing a value the store did not accept
    // would be noticed.
    EXPECT_EQ(f.model->settings().launchAtLogin, c.wantStored);
    EXPECT_EQ(f.store->settings().launchAtLogin, c.wantStored);
    if (!c.unwritable) {
      EXPECT_EQ(read_file(f.settingsPath()) != fileBefore, c.wantFileChanged);
    }
    // A later refresh replaces the failure text with the desktop's word.
    f.model->refreshLaunchAtLogin();
    EXPECT_EQ(f.model->launchAtLoginMessage(), f.loginItem.current == LoginItem::requiresApproval
                                                   ? std::optional(approval)
                                                   : std::nullopt);
  }
}

TEST(SettingsModel, EqualBindingWriteLeavesTheFileButRepublishes) {
  Fixture f(LoginItem::notRegistered, DrovSettings{.fastSwitch = true});
  const std::string before = read_file(f.settingsPath());
  // The file is dated back an hour, so that even a file system with coarse timestamps would reveal
  // a rewrite. The stamp is then read back, as the file system may have rounded it.
  fs::last_write_time(f.settingsPath(), fs::file_time_type::clock::now() - std::chrono::hours(1));
  const auto stamp = fs::last_write_time(f.settingsPath());
  DrovanelUI::Binding<bool> fast = f.model->bind(&DrovSettings::fastSwitch);

  // The value is already true, so nothing is written, but subscribers are still told once. A
  // control that has moved by itself can then return to the model's value.
  fast.set(true);
  EXPECT_EQ(f.published, 1);
  EXPECT_EQ(fs::last_write_time(f.settingsPath()), stamp);

  f.model->bind(&DrovSettings::theme).set(2);
  EXPECT_EQ(f.model->settings().theme, 2);
  EXPECT_NE(read_file(f.settingsPath()), before);
  // A second store on the same directory reads the file afresh, so this checks the disk and not
  // the first store's memory.
  EXPECT_EQ(DrovanelKit::SettingsStore(f.data.path()).settings().theme, 2);
  // Only dictionary changes count as local changes; settings written through a binding do not.
  EXPECT_EQ(f.localChanges, 0);
}

TEST(SettingsModel, UnwritableSettingsShowTheOldValue) {
  Fixture f;
  f.blockSettingsFile();
  DrovanelUI::Binding<bool> enabled = f.model->bind(&DrovSettings::enabled);
  // The write fails, so the binding goes on returning the old value. The notification still comes,
  // once for each attempt, whether through a binding or through set.
  enabled.set(false);
  EXPECT_TRUE(enabled.get());
  EXPECT_EQ(f.published, 1);
  f.model->set([](DrovSettings& s) { s.toggleKey = DrovanelKit::ToggleKeyChoice::rightCommand; });
  EXPECT_EQ(f.model->settings(), DrovSettings{});
  EXPECT_EQ(f.published, 2);
}

TEST(SettingsModel, AppSwitchesGoThroughThePolicy) {
  Fixture f;
  DrovanelUI::Binding<bool> terminal = f.model->appEnabled("com.apple.Terminal");
  DrovanelUI::Binding<bool> other = f.model->appEnabled("org.example.Editor");
  // The terminal is off by default and the editor on. Each list records only departures from the
  // default, so switching the one on and the other off leaves one entry in each.
  EXPECT_FALSE(terminal.get());
  EXPECT_TRUE(other.get());
  terminal.set(true);
  other.set(false);
  EXPECT_TRUE(terminal.get());
  EXPECT_FALSE(other.get());
  EXPECT_EQ(f.model->settings().userEnabledDefaultOff,
            std::vector<std::string>{"com.apple.Terminal"});
  EXPECT_EQ(f.model->settings().userDisabledApps, std::vector<std::string>{"org.example.Editor"});
  EXPECT_EQ(f.localChanges, 0);
}

// force is read only when adding; the forget cases ignore it. wantLocalChanges also decides
// whether any notification is expected.
struct WordCase {
  const char* name;
  bool forget;
  std::string word;
  bool force;
  int wantLocalChanges;
  std::vector<std::string> wantKeep;
  std::vector<std::string> wantForce;
};

// Lets GoogleTest print the case's name when it fails, instead of the raw bytes of the struct.
std::ostream& operator<<(std::ostream& out, const WordCase& c) { return out << c.name; }

class SettingsModelWords : public ::testing::TestWithParam<WordCase> {};

TEST_P(SettingsModelWords, ChangeTheDictionaryAndTellSync) {
  const WordCase& c = GetParam();
  Fixture f;
  // Something to forget.
  f.engine->keepWord("dkssud");
  f.model->reload();
  f.published = 0;
  if (c.forget) {
    f.model->forget(c.word);
  } else {
    f.model->add(c.word, c.force);
  }
  EXPECT_EQ(f.localChanges, c.wantLocalChanges);
  // Only whether anything was published is compared, since the number of notifications per change
  // is not part of this rule.
  EXPECT_EQ(f.published > 0, c.wantLocalChanges > 0);
  EXPECT_EQ(f.model->dict().keep, c.wantKeep);
  EXPECT_EQ(f.model->dict().force, c.wantForce);
  // What the model shows is on disk.
  EXPECT_EQ(DrovanelKit::DrovEngine(fs::path(f.data.path())).userDict(), f.model->dict());
}

// Trimming covers the ideographic, no-break and em spaces as well as blanks and tabs. An add left
// blank stops in the model, whereas a line break or a blank forget is passed on and counts as a
// local change even though the dictionary stays the same. A Hangul word lands among the kept words
// although force is set. Test names use the index because GoogleTest does not accept spaces in
// them.
INSTANTIATE_TEST_SUITE_P(
    Table, SettingsModelWords,
    ::testing::Values(
        WordCase{"blank add calls nothing", false, " \t\u3000\u00a0 ", false, 0, {"dkssud"}, {}},
        WordCase{
            "add trims spaces and tabs", false, " gksrmf\t", false, 1, {"dkssud", "gksrmf"}, {}},
        WordCase{"forced add", false, "\u2003hello\t", true, 1, {"dkssud"}, {"hello"}},
        WordCase{"a Hangul word is stored by its keys",
                 false,
                 "한글",
                 true,
                 1,
                 {"dkssud", "gksrmf"},
                 {}},
        WordCase{"line breaks are not trimmed", false, "\n", false, 1, {"dkssud"}, {}},
        WordCase{"forget passes a blank word on", true, " \t", false, 1, {"dkssud"}, {}},
        WordCase{"forget", true, " dkssud", false, 1, {}, {}}),
    [](const auto& info) { return "case" + std::to_string(info.index); });

TEST(SettingsModel, PreviewShowsTheOtherForm) {
  Fixture f;
  // The conversion works both ways: typed keys give Hangul and Hangul gives its keys. Surrounding
  // blanks are dropped first, so blank input gives an empty preview.
  const std::pair<std::string, std::string> cases[] = {
      {"dkssud", "안녕"},
      {" dkssud\t", "안녕"},
      {"안녕", "dkssud"},
      {" \t ", ""},
  };
  for (const auto& [text, want] : cases) EXPECT_EQ(f.model->preview(text), want) << text;
}

TEST(SettingsModel, AppNamesComeFromTheTablesThenTheDesktop) {
  Fixture f;
  // The built-in table wins over the installed entry, so "Other" is not shown. Only a trailing
  // ".app" is cut: "Foo.apple.app" becomes "Foo.apple", while "Bar.app Studio" stays whole. An
  // entry without a name falls back to its identifier.
  f.workspace.install("com.apple.Terminal", {.location = "/x/terminal.desktop", .name = "Other"});
  f.workspace.install("foo", {.location = "/x/foo.desktop", .name = "Foo.apple.app"});
  f.workspace.install("bar", {.location = "/x/bar.desktop", .name = "Bar.app Studio"});
  f.workspace.install("nameless", {.location = "/x/nameless.desktop"});
  const std::pair<std::string, std::string> cases[] = {
      {"com.apple.Terminal", "터미널"},
      {"org.gnome.Terminal.desktop", "GNOME Terminal"},
      {"org.example.Unknown", "org.example.Unknown"},
      {"foo", "Foo.apple"},
      {"bar", "Bar.app Studio"},
      {"nameless", "nameless"},
  };
  for (const auto& [id, want] : cases) EXPECT_EQ(f.model->appName(id), want) << id;

  // Cached, the identifier fallback too: a later install changes nothing.
  const int lookups = f.workspace.entryLookups();
  f.workspace.install("org.example.Unknown", {.location = "/x/u.desktop", .name = "Unknown"});
  for (const auto& [id, want] : cases) EXPECT_EQ(f.model->appName(id), want) << id;
  // Asking for all six names again costs no lookup at all, so the cached answer is used even where
  // it was only the identifier.
  EXPECT_EQ(f.workspace.entryLookups(), lookups);
}

TEST(SettingsModel, AppIconsAreRenderedOnceInstalled) {
  Fixture f;
  TempDir icons;
  EXPECT_EQ(f.model->appIcon("org.example.App"), nullptr);
  // The counter tells a cached answer from a fresh one, as both return null here. A missing
  // application must not be cached, or its icon would not appear after an installation.
  const int lookups = f.workspace.entryLookups();
  EXPECT_EQ(f.model->appIcon("org.example.App"), nullptr);
  EXPECT_GT(f.workspace.entryLookups(), lookups) << "a missing application is asked again";

  // A 16 × 8 icon, left half red and right half blue, stretched to 64 × 64.
  std::optional<DrovanelUI::Bitmap> png =
      DrovanelUI::Bitmap::create(DrovanelUI::BitmapFormat::argb, 16, 8);
  ASSERT_TRUE(png);
  cairo_t* cr = cairo_create(png->surface());
  cairo_set_source_rgb(cr, 1, 0, 0);
  cairo_rectangle(cr, 0, 0, 8, 8);
  cairo_fill(cr);
  cairo_set_source_rgb(cr, 0, 0, 1);
  cairo_rectangle(cr, 8, 0, 8, 8);
  cairo_fill(cr);
  cairo_destroy(cr);
  ASSERT_TRUE(png->writePNG(icons / "app.png"));
  // The file starts with the PNG signature but holds no image, so it fails in decoding and not for
  // want of a file.
  write_file(icons / "broken.png", "\x89PNG\r\n\x1a\nnot really");
  f.workspace.install("org.example.App",
                      {.location = "/x/app.desktop", .name = "App", .iconPNG = icons / "app.png"});
  f.workspace.install("org.example.Broken",
                      {.location = "/x/broken.desktop", .iconPNG = icons / "broken.png"});
  f.workspace.install("org.example.Plain", {.location = "/x/plain.desktop"});

  AppIcon icon = f.model->appIcon("org.example.App");
  ASSERT_NE(icon, nullptr);
  EXPECT_EQ(icon->width(), 64);
  EXPECT_EQ(icon->height(), 64);
  // The source is enlarged 4 times across and 8 times down. Point (4, 60) comes from column 1 in
  // the red half, (60, 4) from column 15 in the blue half. Row 60 lies far below the original 8
  // rows, so it also shows the stretching.
  EXPECT_EQ(icon->pixel(4, 60), (DrovanelUI::Pixel{255, 0, 0, 255}));
  EXPECT_EQ(icon->pixel(60, 4), (DrovanelUI::Pixel{0, 0, 255, 255}));
  EXPECT_EQ(f.model->appIcon("org.example.Broken"), nullptr);
  EXPECT_EQ(f.model->appIcon("org.example.Plain"), nullptr);

  const int rendered = f.workspace.entryLookups();
  // Comparing pointers shows that the same bitmap is handed out again. The failed decoding is
  // remembered too: neither call adds a lookup.
  EXPECT_EQ(f.model->appIcon("org.example.App"), icon);
  EXPECT_EQ(f.model->appIcon("org.example.Broken"), nullptr);
  EXPECT_EQ(f.workspace.entryLookups(), rendered);
}

// A real PNG of one colour.
void writeIcon(const fs::path& path, int size) {
  fs::create_directories(path.parent_path());
  std::optional<DrovanelUI::Bitmap> png =
      DrovanelUI::Bitmap::create(DrovanelUI::BitmapFormat::argb, size, size);
  // A fatal assertion leaves only this helper; the calling test carries on.
  ASSERT_TRUE(png);
  cairo_t* cr = cairo_create(png->surface());
  cairo_set_source_rgb(cr, 0, 1, 0);
  cairo_paint(cr);
  cairo_destroy(cr);
  ASSERT_TRUE(png->writePNG(path.string()));
}

TEST(SettingsModel, AppsFromTheDesktopEntriesOfAnXdgTree) {
  Fixture f;
  TempDir xdg;
  const fs::path home = fs::path(xdg.path()) / "data";
  const fs::path apps = home / "applications";
  fs::create_directories(apps);
  // The tree has one data directory and no others, so applications installed on the machine cannot
  // affect the result. The Korean locale selects Name[ko] below.
  DrovanelPlatform::DesktopApps desktop(DrovanelPlatform::XdgDataDirs{home, {}, "ko_KR.UTF-8"});
  // A second model shares the fixture's store and engine but looks up applications in the real
  // tree.
  SettingsModel model(*f.store, *f.engine, {}, {f.loginItem, desktop, f.bundle});

  // Asked before the entry exists. The same model then finds the icon once the file is written,
  // because a missing application is not cached.
  EXPECT_EQ(model.appIcon("org.example.Late"), nullptr);
  writeIcon(home / "icons/hicolor/128x128/apps/late.png", 128);
  write_file((apps / "org.example.Late.desktop").string(),
             "[Desktop Entry]\nName=Late\nName[ko]=늦게\nIcon=late\n");
  AppIcon late = model.appIcon("org.example.Late");
  ASSERT_NE(late, nullptr);
  // The 128-pixel icon is scaled down to the model's fixed size of 64.
  EXPECT_EQ(late->width(), 64);
  EXPECT_EQ(late->pixel(32, 32), (DrovanelUI::Pixel{0, 255, 0, 255}));
  EXPECT_EQ(model.appName("org.example.Late"), "늦게");

  // Malformed files give the identifier and no icon.
  write_file((apps / "org.example.Junk.desktop").string(), std::string("\0\xff[Desktop", 10));
  // The name and the icon fail independently: this entry is well formed, so its name is used
  // although its image cannot be read.
  write_file((apps / "org.example.BadPNG.desktop").string(),
             "[Desktop Entry]\nName=Bad PNG\nIcon=" + xdg / "bad.png\n");
  write_file(xdg / "bad.png", "\x89PNG\r\n\x1a\n\0\0\0\rIHDR");
  // The entry starts out valid, but its 2,097,152 filler characters make it too large to be
  // accepted, so even its name is ignored.
  write_file((apps / "org.example.Huge.desktop").string(),
             "[Desktop Entry]\nName=Huge\n" + std::string(2u << 20, '#'));
  const std::pair<std::string, std::string> names[] = {
      {"org.example.Junk", "org.example.Junk"},
      {"org.example.BadPNG", "Bad PNG"},
      {"org.example.Huge", "org.example.Huge"},
      {"../data/applications/org.example.Late", "../data/applications/org.example.Late"},
  };
  // An identifier written as a relative path also comes back unchanged and without an icon.
  for (const auto& [id, want] : names) {
    EXPECT_EQ(model.appName(id), want) << id;
    EXPECT_EQ(model.appIcon(id), nullptr) << id;
  }
}

TEST(SettingsModel, VersionAndBuildFromTheBundle) {
  struct Case {
    std::optional<std::string> file;
    std::string version, build;
  };
  // Values of the wrong type count as missing: the number 2 gives "dev" and null gives an empty
  // build, the same as having no file at all.
  const Case cases[] = {
      {std::nullopt, "dev", ""},
      {R"({"shortVersion": "1.4", "version": "20261231.3"})", "1.4", "20261231.3"},
      {R"({"shortVersion": 2, "version": null})", "dev", ""},
  };
  for (const Case& c : cases) {
    TempDir dir;
    if (c.file) write_file(dir / "Drovanel.json", *c.file);
    Fixture f;
    DrovanelPlatform::BundleInfo bundle(dir.path(), "Drovanel");
    // A new model is built for each case around that case's bundle; the fixture only lends the
    // store, engine and fakes.
    SettingsModel model(*f.store, *f.engine, {}, {f.loginItem, f.workspace, bundle});
    EXPECT_EQ(model.version(), c.version);
    EXPECT_EQ(model.build(), c.build);
  }
}

TEST(SettingsModel, ReloadPublishesEveryValue) {
  Fixture f;
  f.engine->keepWord("dkssud");
  f.model->reload();
  // keepWord bypasses the model and publishes nothing, so all eight notifications come from this
  // one reload. The count is exact: a further value published by reload has to be added here.
  EXPECT_EQ(f.published, 8);
  EXPECT_EQ(f.model->dict().keep, std::vector<std::string>{"dkssud"});
  // The remaining values are compared with what the engine itself reports, so the model may not
  // lag behind it after a reload.
  EXPECT_EQ(f.model->korean(), f.engine->isKorean());
  EXPECT_EQ(f.model->summary(), DrovanelKit::StatsSummary(f.engine->stats()));
}

}  // namespace
}  // namespace Drovanel
