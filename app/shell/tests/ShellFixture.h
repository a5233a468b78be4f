#pragma once
// A companion shell on fakes and virtual time: the desktop's services, a
// focused editor, the tray, and windows that record what the shell asks.
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "AppDelegate.h"
#include "drovanel/testing/temp_dir.h"
#include "fake/FakeAccessibility.h"
#include "fake/FakeApp.h"
#include "fake/FakeEventSystem.h"
#include "fake/FakeHttp.h"
#include "fake/FakeInputSources.h"
#include "fake/FakeNotificationBus.h"
#include "fake/FakePasteboard.h"
#include "fake/FakeProcesses.h"
#include "fake/FakeSessionEvents.h"
#include "fake/FakeStatusTray.h"
#include "fake/FakeSystemShortcuts.h"
#include "fake/FakeWebAuthSession.h"
#include "fake/FakeWorkspace.h"
#include "fake/ManualLoop.h"
#include "fake/MapSecretStore.h"
#include "fake/MemoryUserDefaults.h"
#include "fake/VirtualClock.h"
#include "linux/LinuxFiles.h"

namespace Drovanel {

inline const std::string kABC = "com.apple.keylayout.ABC";
inline const std::string kKorean = "com.apple.inputmethod.Korean.2SetKorean";
inline const std::string kJapanese = "com.apple.inputmethod.Kotoeri.Japanese";
inline const std::string kIME = "app.quillnest.inputmethod.drovanel";
inline const std::string kAuto = "app.quillnest.inputmethod.drovanel.auto";
inline const std::string kOwnID = "app.quillnest.drovanel";

struct FakeWindow : ShellWindow {
  bool shown = false;
  int presented = 0;
  bool visible() const override { return shown; }
  void present() override {
    shown = true;
    ++presented;
  }
  void close() override { shown = false; }
};

struct FakeSettingsWindow final : SettingsWindow {
  explicit FakeSettingsWindow(SettingsWiring w) : wiring(std::move(w)) {}
  SettingsWiring wiring;
  bool shown = false;
  int presented = 0;
  int reloads = 0;
  bool running_ = true;
  bool korean_ = false;
  bool visible() const override { return shown; }
  void present() override {
    shown = true;
    ++presented;
  }
  void close() override { shown = false; }
  void reload() override { ++reloads; }
  bool running() const override { return running_; }
  void setRunning(bool r) override { running_ = r; }
  bool korean() const override { return korean_; }
  void setKorean(bool k) override { korean_ = k; }
};

struct Flash {
  bool korean = false;
  std::optional<DrovanelPlatform::Rect> near;
  bool operator==(const Flash&) const = default;
};

struct RecordingIndicator final : LanguageIndicator {
  explicit RecordingIndicator(std::vector<Flash>& out) : flashes(out) {}
  std::vector<Flash>& flashes;
  void flash(bool korean, std::optional<DrovanelPlatform::Rect> near) override {
    flashes.push_back({korean, near});
  }
};

struct ShellFixture {
  DrovanelPlatform::VirtualClock clock;
  DrovanelPlatform::ManualLoop loop{clock};
  DrovanelPlatform::FakeNotificationBus net;
  DrovanelPlatform::FakeNotificationBus::Connection bus{net, loop};
  DrovanelPlatform::FakeNotificationBus::Connection imeBus{net, loop};
  DrovanelPlatform::FakeWorkspace workspace;
  DrovanelPlatform::FakeInputSources sources;
  DrovanelPlatform::FakeAccessibility access;
  DrovanelPlatform::FakeEventSystem events;
  DrovanelPlatform::FakePasteboard pasteboard;
  DrovanelPlatform::FakeApp app{events, pasteboard, access, 10};
  drovanel_testing::TempDir tmp;
  DrovanelPlatform::LinuxFiles files;
  DrovanelPlatform::FakeProcesses processes{loop};
  DrovanelPlatform::FakeSystemShortcuts shortcuts;
  DrovanelPlatform::FakeStatusTray tray;
  DrovanelPlatform::FakeSessionEvents session;
  DrovanelPlatform::MemoryUserDefaults defaults;
  DrovanelPlatform::FakeHttp http;
  DrovanelPlatform::MapSecretStore secrets;
  DrovanelPlatform::FakeWebAuthSession web;

  ShellConfig config;
  int fontsRegistered = 0;
  int beeps = 0;
  std::vector<std::int64_t> appearances;
  std::vector<Flash> flashes;
  FakeSettingsWindow* settings = nullptr;
  int settingsMade = 0;
  FakeWindow* onboarding = nullptr;
  int onboardingMade = 0;
  bool onboardingIME = false;
  std::function<void()> finishOnboarding;
  std::vector<std::function<void()>> ownActivation;
  std::shared_ptr<AppDelegate> shell;

  ShellFixture() {
    namespace fs = std::filesystem;
    const fs::path root = tmp.path();
    config.dataDir = root / "data";
    config.ime = IMEPaths::forLinux(root / "share", config.dataDir);
    config.packDirs = std::vector<fs::path>{config.dataDir / "packs"};
    config.updateDir = config.dataDir / "packs";
    config.updateBase = "https://updates.invalid/engine/v1/";
    config.syncBase = "https://account.invalid/api";
    config.bundleID = kOwnID;
    sources.sources = {{kABC, true}, {kKorean, true}, {kJapanese, true}};
    sources.current = kABC;
    workspace.apps = {{10, "org.gnome.gedit", "Text Editor"}, {20, kOwnID, "드로"}};
    workspace.frontmostPid = 10;
  }
  ~ShellFixture() { shell.reset(); }

  // The program ships the input method; enabled: its source is enabled.
  void imeMode(bool enabled = true, bool selected = true) {
    namespace fs = std::filesystem;
    fs::create_directories(config.ime.bundled);
    std::ofstream(config.ime.bundled / config.ime.executable) << "ime";
    std::ofstream(config.ime.bundled / "drovanel-ime.json") << "{\"version\": \"1\"}";
    sources.sources.push_back({kIME, enabled});
    sources.sources.push_back({kAuto, enabled});
    if (selected && enabled) sources.current = kAuto;
  }
  void writeSettings(const std::string& json) {
    std::filesystem::create_directories(config.dataDir);
    drovanel_testing::write_file((config.dataDir / "settings.json").string(), json);
  }
  std::string settingsFile() const {
    return drovanel_testing::read_file((config.dataDir / "settings.json").string());
  }

  ShellServices services() {
    return {loop,
            bus,
            workspace,
            sources,
            access,
            events,
            pasteboard,
            files,
            processes,
            shortcuts,
            tray,
            session,
            defaults,
            http,
            secrets,
            web,
            [] { return std::make_unique<DrovanelPlatform::FakeHttp>(); }};
  }
  ShellUI ui() {
    ShellUI u;
    u.registerFonts = [this] { ++fontsRegistered; };
    u.setAppearance = [this](std::int64_t t) { appearances.push_back(t); };
    u.beep = [this] { ++beeps; };
    u.observeOwnActivation = [this](std::function<void()> fn) { ownActivation.push_back(fn); };
    u.makeIndicator = [this] { return std::make_unique<RecordingIndicator>(flashes); };
    u.makeSettings = [this](SettingsWiring w) {
      ++settingsMade;
      auto s = std::make_unique<FakeSettingsWindow>(std::move(w));
      settings = s.get();
      return s;
    };
    u.makeOnboarding = [this](OnboardingWiring wiring) {
      ++onboardingMade;
      onboardingIME = wiring.ime;
      finishOnboarding = std::move(wiring.finished);
      auto w = std::make_unique<FakeWindow>();
      onboarding = w.get();
      return w;
    };
    return u;
  }
  std::shared_ptr<AppDelegate> make() { return AppDelegate::create(services(), config, ui()); }
  AppDelegate& launch() {
    shell = make();
    shell->applicationDidFinishLaunching();
    loop.runUntilIdle();
    return *shell;
  }
  // Set up for tap mode and launched with the tap running.
  AppDelegate& launchTapping() {
    access.trusted = true;
    writeSettings(R"({"onboardingDone": true})");
    return launch();
  }

  int posts(std::string_view name) const {
    int n = 0;
    for (auto& p : net.posted()) n += p.name == name;
    return n;
  }
  const StatusModel& status() const { return *shell->statusItem(); }
  std::vector<std::string> menuTitles() {
    tray.open();
    std::vector<std::string> t;
    for (auto& i : shell->menu().items) t.push_back(i.title);
    return t;
  }
  const MenuItemModel* menuItem(std::string_view title) {
    for (auto& i : shell->menu().items)
      if (i.title == title) return &i;
    return nullptr;
  }
  static DrovanelPlatform::KeyEventValue capsLock() {
    DrovanelPlatform::KeyEventValue e;
    e.type = DrovanelPlatform::KeyEventType::flagsChanged;
    e.keyCode = 57;
    e.flags = DrovanelPlatform::KeyEventFlag::alphaShift;
    return e;
  }
  static DrovanelPlatform::KeyEventValue convertHotkey() {
    DrovanelPlatform::KeyEventValue e;
    e.keyCode = 49;
    e.flags = DrovanelPlatform::KeyEventFlag::control | DrovanelPlatform::KeyEventFlag::option;
    e.text = u" ";
    return e;
  }
};

}  // namespace Drovanel
