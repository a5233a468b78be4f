#pragma once
// The shell's windows and floating indicator as it uses them. The program
// makes the real ones; tests give fakes.
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "AX.h"
#include "Accessibility.h"
#include "DrovEngine.h"
#include "F18Bridge.h"
#include "InputSourcePinner.h"
#include "SettingsStore.h"
#include "SyncController.h"
#include "render/Text.h"

namespace Drovanel {

// The focused application as the settings window names it.
struct FocusedApp {
  std::string id;
  std::string name;
  bool operator==(const FocusedApp&) const = default;
};

// A window made once and kept; closing it hides it.
class ShellWindow {
 public:
  virtual ~ShellWindow() = default;
  virtual bool visible() const = 0;
  // Activates the program and makes the window key and front.
  virtual void present() = 0;
  virtual void close() = 0;
};

// The settings window with its model.
class SettingsWindow : public ShellWindow {
 public:
  virtual void reload() = 0;
  virtual bool running() const = 0;
  virtual void setRunning(bool running) = 0;
  virtual bool korean() const = 0;
  virtual void setKorean(bool korean) = 0;
};

// What the settings model and its general pane are made with.
struct SettingsWiring {
  DrovanelKit::SettingsStore& store;
  DrovanelKit::DrovEngine& engine;
  std::function<std::optional<FocusedApp>()> currentApp;
  std::function<bool()> isRunning;
  std::shared_ptr<DrovanelKit::SyncController> sync;
  std::function<void()> onLocalChange;
  F18Bridge& f18;
  std::function<void()> openAccessibilitySettings;
  std::function<void()> openInputSourceSettings;
};

// What onboarding is made with.
struct OnboardingWiring {
  bool ime;  // the input method is installed
  AX& ax;
  InputSourcePinner& pinner;
  std::function<void()> finished;  // the user completed it
};

// The floating keycap that flashes the language beside the caret.
class LanguageIndicator {
 public:
  virtual ~LanguageIndicator() = default;
  // near: the caret in bottom-left-origin screen coordinates.
  virtual void flash(bool korean, std::optional<DrovanelPlatform::Rect> near) = 0;
};

// Everything the shell shows or asks of the desktop besides the tray.
struct ShellUI {
  // Draws the tray icons and tells whether a face exists; may be null.
  DrovanelUI::TextEngine* text = nullptr;
  // The fonts of the resource folder.
  std::function<void()> registerFonts = [] {};
  // 0 follows the desktop, 1 light, 2 dark.
  std::function<void(std::int64_t theme)> setAppearance = [](std::int64_t) {};
  std::function<void()> beep = [] {};
  // fn runs whenever one of the program's windows takes the focus.
  std::function<void(std::function<void()> fn)> observeOwnActivation = [](std::function<void()>) {};
  // Whether the menu's face draws; else the system font.
  std::function<bool()> menuFaceAvailable = [] { return false; };
  std::function<std::unique_ptr<LanguageIndicator>()> makeIndicator;
  // Nothing when the program has no settings window.
  std::function<std::unique_ptr<SettingsWindow>(SettingsWiring)> makeSettings;
  std::function<std::unique_ptr<ShellWindow>(OnboardingWiring)> makeOnboarding;
};

}  // namespace Drovanel
