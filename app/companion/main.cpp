// drovanel-companion: the companion in the desktop's status area. One runs
// per login: the companion's name on the session bus is its claim, and a
// second start says so and exits.
#include <ibus.h>

#include <cstdio>
#include <filesystem>
#include <memory>

#include "AppDelegate.h"
#include "BundleInfo.h"
#include "Clock.h"
#include "LexiconPacks.h"
#include "Log.h"
#include "NullBackends.h"
#include "SyncAPI.h"
#include "UserDefaults.h"
#include "X11Windows.h"
#include "design/Tokens.h"
#include "host_x11/X11Host.h"
#include "linux/BrowserAuthSession.h"
#include "linux/CurlHttp.h"
#include "linux/DesktopApps.h"
#include "linux/GLibLoop.h"
#include "linux/LibsecretStore.h"
#include "linux/LinuxFiles.h"
#include "linux/LinuxProcesses.h"
#include "linux/SdBusAuthReceiver.h"
#include "linux/SdBusColorScheme.h"
#include "linux/SdBusNames.h"
#include "linux/SdBusNotifications.h"
#include "linux/SdBusSessionEvents.h"
#include "linux/SniStatusTray.h"
#include "linux/XdgAutostart.h"
#include "linux/desktop/AtspiAccessibility.h"
#include "linux/desktop/IBusInputSources.h"
#include "linux/desktop/X11Bell.h"
#include "linux/desktop/X11Pasteboard.h"
#include "linux/desktop/X11Workspace.h"
#include "linux/desktop/XTestEventSystem.h"
#include "render/Text.h"

int main(int argc, char**) {
  if (argc != 1) {
    std::fputs("usage: drovanel-companion\n", stderr);
    return 2;
  }
  using namespace DrovanelPlatform;
  using namespace Drovanel;
  constexpr const char* subsystem = "app.quillnest.drovanel";

  SystemClock clock;
  GLibLoop loop(clock);
  Log busLog(subsystem, "bus");
  SdBusSingleInstance instance(loop, busLog);
  switch (instance.claim()) {
    case SdBusSingleInstance::Claim::owned: break;
    case SdBusSingleInstance::Claim::heldByAnother:
      std::fputs("drovanel-companion: another one runs in this login\n", stderr);
      return 1;
    case SdBusSingleInstance::Claim::unavailable:
      std::fputs("drovanel-companion: no session bus\n", stderr);
      return 1;
  }
  BrowserAuthSession web(loop);
  Log handOffLog(subsystem, "sign-in");
  SdBusAuthReceiver handOff(loop, handOffLog,
                            [&web](std::string_view address) { return web.handOff(address); });

  SdBusNotifications bus(loop, busLog);
  const BundleInfo bundle(resourceDirFromEnvironment(), "drovanel-companion");
  X11Workspace workspace(loop.context());
  ibus_init();
  IBusBus* ibus = ibus_bus_new();
  IBusInputSources sources(ibus, "drovanel-ime");
  g_object_unref(ibus);
  AtspiAccessibility access(loop.context());
  std::unique_ptr<EventSystem> events = XTestEventSystem::open();
  if (!events) events = std::make_unique<NoEventSystem>();
  std::unique_ptr<Pasteboard> pasteboard = X11Pasteboard::open(loop.context());
  if (!pasteboard) pasteboard = std::make_unique<NoPasteboard>();
  LinuxFiles files;
  LinuxProcesses processes(loop);
  UnreadableShortcuts shortcuts;
  Log trayLog(subsystem, "tray");
  SniStatusTray tray(loop, trayLog);
  Log sessionLog(subsystem, "session");
  SdBusSessionEvents session(loop, sessionLog);
  const X11Bell bell;
  FileUserDefaults defaults(userDefaultsDirFromEnvironment().value_or(""), "drovanel-companion");
  auto post = [&loop](std::function<void()> fn) { loop.post(std::move(fn)); };
  CurlHttp http(post);
  LibsecretStore secrets;

  DrovanelUI::TextEngine text;
  std::unique_ptr<DrovanelUI::X11Display> display = DrovanelUI::X11Display::open(loop);

  ShellConfig config;
  config.dataDir = DrovanelKit::SettingsStore::defaultDir();
  config.ime = IMEPaths::forLinux(bundle.resourceDir(), config.dataDir);
  config.updateDir = DrovanelKit::LexiconPacks::userDir();
  config.updateBase = DrovanelKit::EngineUpdates::defaultBase();
  config.syncBase = DrovanelKit::SyncAPI::defaultBase();
  config.bundleID = bundle.identifier();

  ShellUI ui;
  ui.text = &text;
  ui.registerFonts = [&] { DSFonts::registerFrom(DSFonts::defaultFolder(bundle), text); };
  ui.beep = [&bell] { bell.ring(); };
  ui.observeOwnActivation = [&](std::function<void()> fn) {
    if (display) display->onBecameActive = std::move(fn);
  };
  // The windows and the panel made so far; the shell keeps each for its
  // whole life, and asks for the theme only while it lives.
  X11SettingsWindow* settingsWindow = nullptr;
  X11OnboardingWindow* onboardingWindow = nullptr;
  X11LanguageIndicator* indicator = nullptr;
  // The theme of windows made from now on and of those made before; "system"
  // is the desktop portal's preference.
  auto appearance = DrovanelUI::Appearance::light;
  ui.setAppearance = [&](std::int64_t theme) {
    const bool dark = theme == 2 || (theme != 1 && preferredColorScheme() == ColorScheme::dark);
    appearance = dark ? DrovanelUI::Appearance::dark : DrovanelUI::Appearance::light;
    if (settingsWindow) settingsWindow->window().host().setAppearance(appearance);
    if (onboardingWindow) onboardingWindow->window().host().setAppearance(appearance);
    if (indicator) indicator->indicator().panel().setAppearance(appearance);
  };
  ui.makeIndicator = [&]() -> std::unique_ptr<LanguageIndicator> {
    if (!display) return nullptr;
    auto made = std::make_unique<X11LanguageIndicator>(*display, text, appearance);
    indicator = made.get();
    return made;
  };
  ui.makeOnboarding = [&](OnboardingWiring wiring) -> std::unique_ptr<ShellWindow> {
    if (!display) return nullptr;
    auto made =
        std::make_unique<X11OnboardingWindow>(*display, text, std::move(wiring), loop, appearance);
    onboardingWindow = made.get();
    return made;
  };
  std::error_code noPath;
  const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", noPath);
  XdgAutostart loginItem(configHomeFromEnvironment().value_or(""),
                         noPath ? std::string("drovanel-companion") : self.string());
  // The installed applications, by which the apps pane names them.
  DesktopApps installed(XdgDataDirs::fromEnvironment());
  ui.makeSettings = [&](SettingsWiring wiring) -> std::unique_ptr<SettingsWindow> {
    if (!display) return nullptr;
    auto made = std::make_unique<X11SettingsWindow>(*display, text, std::move(wiring),
                                                    SettingsServices{loginItem, installed, bundle},
                                                    appearance);
    settingsWindow = made.get();
    return made;
  };
  ui.menuFaceAvailable = [&] {
    return faceAvailable(text, faceFont(MenuItemModel::itemFace, MenuItemModel::fontSize),
                         MenuItemModel::itemFace);
  };

  auto shell =
      AppDelegate::create({loop, bus, workspace, sources, access, *events, *pasteboard, files,
                           processes, shortcuts, tray, session, defaults, http, secrets, web,
                           [post] { return std::make_unique<CurlHttp>(post); }},
                          std::move(config), std::move(ui));
  loop.post([&shell] { shell->applicationDidFinishLaunching(); });
  loop.run();
  shell.reset();
  return 0;
}
