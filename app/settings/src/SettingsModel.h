#pragma once
// The view model of the settings window: the state its views draw and the
// only way they change settings, per-app policy, the user dictionary and
// the login item. Main thread only; every assignment announces.
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>

#include "BundleInfo.h"
#include "DrovEngine.h"
#include "LexiconPacks.h"
#include "LoginItem.h"
#include "SettingsStore.h"
#include "StatsSummary.h"
#include "SyncController.h"
#include "Workspace.h"
#include "core/State.h"
#include "render/Bitmap.h"

namespace DrovanelUI {
class X11Window;
}

namespace Drovanel {

struct CurrentApp {
  std::string id;
  std::string name;
  bool operator==(const CurrentApp&) const = default;
};

// A 64 × 64 pixel icon, drawn at 32 × 32 points.
using AppIcon = std::shared_ptr<const DrovanelUI::Bitmap>;

// The services the model reads besides the store and the engine.
struct SettingsServices {
  DrovanelPlatform::LoginItem& loginItem;
  DrovanelPlatform::Workspace& workspace;
  const DrovanelPlatform::BundleInfo& bundle;
};

class SettingsModel final : public DrovanelUI::Observable {
 public:
  using CurrentAppFn = std::function<std::optional<CurrentApp>()>;

  SettingsModel(DrovanelKit::SettingsStore& store, DrovanelKit::DrovEngine& engine,
                CurrentAppFn currentApp, SettingsServices services);

  DrovanelKit::SettingsStore& store() { return store_; }
  DrovanelKit::DrovEngine& engine() { return engine_; }

  // Published values.
  const DrovanelKit::DrovSettings& settings() const { return settings_; }
  const DrovanelKit::DrovEngine::UserDict& dict() const { return dict_; }
  const std::optional<DrovanelKit::DrovEngine::Stats>& stats() const { return stats_; }
  const std::optional<DrovanelKit::PackInfo>& pack() const { return pack_; }
  bool running() const { return running_; }
  bool korean() const { return korean_; }
  bool launchAtLogin() const { return launchAtLogin_; }
  const std::optional<std::string>& launchAtLoginMessage() const { return launchAtLoginMessage_; }
  // The shell keeps these in step while the window shows.
  void setRunning(bool running);
  void setKorean(bool korean);

  // Installed by the shell right after construction.
  std::optional<CurrentApp> currentApp() const { return currentApp_(); }
  void setIsRunning(std::function<bool()> fn) { isRunning_ = std::move(fn); }
  void setSync(std::shared_ptr<DrovanelKit::SyncController> sync) { sync_ = std::move(sync); }
  const std::shared_ptr<DrovanelKit::SyncController>& sync() const { return sync_; }
  void setOnLocalChange(std::function<void()> fn) { onLocalChange_ = std::move(fn); }
  void setWindow(std::function<DrovanelUI::X11Window*()> fn) { window_ = std::move(fn); }
  DrovanelUI::X11Window* window() const { return window_ ? window_() : nullptr; }

  void reload();
  void refreshLaunchAtLogin();
  void setLaunchAtLogin(bool on);
  void set(const std::function<void(DrovanelKit::DrovSettings&)>& mutation);
  template <typename T>
  DrovanelUI::Binding<T> bind(T DrovanelKit::DrovSettings::*field) {
    return DrovanelUI::Binding<T>(
        [this, field] { return settings_.*field; },
        [this, field](T v) { set([&](DrovanelKit::DrovSettings& s) { s.*field = v; }); });
  }
  void forget(const std::string& word);
  void add(const std::string& word, bool force);
  std::string preview(const std::string& text);
  DrovanelUI::Binding<bool> appEnabled(const std::string& bundleID);
  std::string appName(const std::string& bundleID);
  AppIcon appIcon(const std::string& bundleID);

  DrovanelKit::StatsSummary summary() const;
  std::string version() const;
  std::string build() const;

 private:
  // Every assignment of a published value goes through here.
  template <typename T>
  void publishAs(T& field, T value) {
    field = std::move(value);
    publish();
  }

  DrovanelKit::SettingsStore& store_;
  DrovanelKit::DrovEngine& engine_;
  SettingsServices services_;
  DrovanelKit::DrovSettings settings_;
  DrovanelKit::DrovEngine::UserDict dict_;
  std::optional<DrovanelKit::DrovEngine::Stats> stats_;
  std::optional<DrovanelKit::PackInfo> pack_;
  bool running_ = true;
  bool korean_ = false;
  bool launchAtLogin_ = false;
  std::optional<std::string> launchAtLoginMessage_;
  CurrentAppFn currentApp_;
  std::function<bool()> isRunning_ = [] { return true; };
  std::shared_ptr<DrovanelKit::SyncController> sync_;
  std::function<void()> onLocalChange_ = [] {};
  std::function<DrovanelUI::X11Window*()> window_;
  std::map<std::string, std::string> appNames_;
  std::map<std::string, AppIcon> appIcons_;
};

}  // namespace Drovanel
