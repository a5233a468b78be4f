#pragma once
// The spine of the companion: owns every long-lived object, wires their
// callbacks to each other, runs the launch, observes the desktop, decides
// between input-method mode and tap mode, keeps the status item and menu,
// and hosts sync. Main thread only. Owned through std::shared_ptr; every
// closure it hands out holds it weakly and does nothing once it is gone.
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "AX.h"
#include "DrovEngine.h"
#include "EngineUpdates.h"
#include "EventSystem.h"
#include "F18Bridge.h"
#include "Files.h"
#include "FocusTracker.h"
#include "Http.h"
#include "InputSourcePinner.h"
#include "InputSources.h"
#include "KeyController.h"
#include "KeyPipeline.h"
#include "MainLoop.h"
#include "NotificationBus.h"
#include "Pasteboard.h"
#include "Processes.h"
#include "SecretStore.h"
#include "SelectionConverter.h"
#include "SessionEvents.h"
#include "SettingsStore.h"
#include "ShellWindows.h"
#include "StatusModel.h"
#include "StatusTray.h"
#include "SyncController.h"
#include "SystemShortcuts.h"
#include "TrayPresenter.h"
#include "UserDefaults.h"
#include "WebAuthSession.h"
#include "Workspace.h"

namespace Drovanel {

// What the shell lends from the desktop; each must outlive it.
struct ShellServices {
  DrovanelPlatform::MainLoop& loop;  // its clock's uptime is the shell's time
  DrovanelPlatform::NotificationBus& bus;
  DrovanelPlatform::Workspace& workspace;
  DrovanelPlatform::InputSources& sources;
  DrovanelPlatform::Accessibility& access;
  DrovanelPlatform::EventSystem& events;
  DrovanelPlatform::Pasteboard& pasteboard;
  DrovanelPlatform::Files& files;
  DrovanelPlatform::Processes& processes;
  DrovanelPlatform::SystemShortcuts& shortcuts;
  DrovanelPlatform::StatusTray& tray;
  DrovanelPlatform::SessionEvents& session;
  DrovanelPlatform::UserDefaults& defaults;
  DrovanelPlatform::Http& http;
  DrovanelPlatform::SecretStore& secrets;
  DrovanelPlatform::WebAuthSession& web;
  DrovanelKit::EngineUpdates::MakeHttp makeHttp;
};

struct ShellConfig {
  std::filesystem::path dataDir;
  IMEPaths ime;
  // The folders packs are loaded from; none for the default ones.
  std::optional<std::vector<std::filesystem::path>> packDirs;
  std::filesystem::path updateDir;  // where downloaded packs and rules go
  std::string updateBase;
  std::string syncBase;
  // The companion's own identifier; none when it cannot be read.
  std::optional<std::string> bundleID;
  // The status item's button; none for an item without one.
  std::optional<StatusButton> button = StatusButton{};
  TrayPresenter::Options tray;
};

class AppDelegate final : public DrovanelKit::SyncHost,
                          public std::enable_shared_from_this<AppDelegate> {
 public:
  static constexpr std::string_view settingsChangedNote = "app.quillnest.drovanel.settings-changed";
  static constexpr std::string_view langNote = "app.quillnest.drovanel.ime-lang";
  static constexpr const char* syncClient = "mac";
  static constexpr const char* syncKeychainService = "app.quillnest.drovanel.mac.sync";
  static constexpr double updateInterval = 3600;
  static constexpr double trustPollInterval = 1.5;
  static constexpr double menuConvertDelay = 0.2;
  static constexpr double ownToggleEcho = 1.0;
  // What validation closures answer once the shell is gone.
  static constexpr std::int32_t gone = -7;

  static std::shared_ptr<AppDelegate> create(ShellServices services, ShellConfig config,
                                             ShellUI ui);
  ~AppDelegate() override;
  AppDelegate(const AppDelegate&) = delete;
  AppDelegate& operator=(const AppDelegate&) = delete;

  // The launch, in its fixed order; probe(n) runs after step n.
  void applicationDidFinishLaunching();
  // Flushes, stops both taps and releases the pinned layout; once.
  void applicationWillTerminate();
  void quit();
  std::function<void(int step)> probe;

  void applySettings(const DrovanelKit::DrovSettings& s);
  void refreshRunning();
  void updateStatusIcon();
  void pingStatus();
  void langChanged(bool korean);
  void startWhenTrusted();
  void showOnboarding();
  void openSettings();
  // From the menu: the conversion runs menuConvertDelay later.
  void convertSelection();
  void checkEngineUpdates();
  void menuNeedsUpdate();
  void toggleEnabled();
  void toggleCurrentApp(const MenuItemModel& item);
  // The menu's item at index, as the tray reports a click.
  void activate(std::size_t index);

  bool setUp();
  bool active();

  // SyncHost.
  std::optional<DrovanelKit::SyncLocal> syncLocal() override;
  DrovanelKit::JSONValue syncNormalize(std::string_view section, std::string_view key,
                                       const DrovanelKit::JSONValue& value,
                                       const DrovanelKit::JSONValue& doc) override;
  void syncApplyWords(const DrovanelKit::WordPlan& plan) override;
  void syncApplyRegisters(const DrovanelKit::SyncRegisterUpdates& regs) override;

  // The validation closures of the update check.
  DrovanelKit::EngineUpdates::Validate rulesValidator();
  DrovanelKit::EngineUpdates::Validate packValidator();

  // Fields; the lazy ones are made by their first reader and never replaced.
  DrovanelKit::SettingsStore& store() { return store_; }
  DrovanelKit::DrovEngine& engine();
  DrovanelKit::KeyPipeline& pipeline();
  FocusTracker& focus();
  KeyController& keys();
  SelectionConverter& converter();
  InputSourcePinner& pinner() { return pinner_; }
  LanguageIndicator* indicator() { return indicator_.get(); }
  F18Bridge& f18();
  const std::shared_ptr<DrovanelKit::SyncController>& sync();
  DrovanelKit::EngineUpdates& engineUpdates() { return engineUpdates_; }
  const std::optional<StatusModel>& statusItem() const { return statusItem_; }
  const MenuModel& menu() const { return menu_; }
  SettingsWindow* settingsWindow() { return settingsWindow_.get(); }
  ShellWindow* onboardingWindow() { return onboardingWindow_.get(); }
  bool trustTimerRunning() const { return trustTimer_.has_value(); }
  bool pausedForLayout() const { return pausedForLayout_; }

 private:
  AppDelegate(ShellServices services, ShellConfig config, ShellUI ui);

  template <typename F>
  auto weakly(F fn);
  double uptime() const { return services_.loop.clock().uptime(); }
  void step(int n) {
    if (probe) probe(n);
  }
  void languageReaction(bool korean);
  void wireKeys();
  void observe();
  std::optional<FocusedApp> currentApp();
  bool isRunning();
  bool ownApp(const std::optional<std::string>& bundleID) const;
  // With fast switching on, re-reads trust and reserved keys; then starts or stops the bridge.
  void refreshF18();

  ShellServices services_;
  ShellConfig config_;
  ShellUI ui_;
  AX ax_;
  DrovanelKit::SettingsStore store_;
  std::unique_ptr<DrovanelKit::DrovEngine> engine_;
  std::unique_ptr<DrovanelKit::KeyPipeline> pipeline_;
  std::unique_ptr<FocusTracker> focus_;
  std::unique_ptr<KeyController> keys_;
  std::unique_ptr<SelectionConverter> converter_;
  std::unique_ptr<F18Bridge> f18_;
  InputSourcePinner pinner_;
  std::unique_ptr<LanguageIndicator> indicator_;
  std::optional<StatusModel> statusItem_;
  std::unique_ptr<TrayPresenter> presenter_;
  MenuModel menu_;
  std::unique_ptr<SettingsWindow> settingsWindow_;
  std::unique_ptr<ShellWindow> onboardingWindow_;
  std::optional<DrovanelPlatform::Timer> trustTimer_;
  bool pausedForLayout_ = false;
  bool terminated_ = false;
  std::shared_ptr<DrovanelKit::SyncController> sync_;
  DrovanelKit::EngineUpdates engineUpdates_;
};

}  // namespace Drovanel
