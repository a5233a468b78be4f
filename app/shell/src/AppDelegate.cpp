#include "AppDelegate.h"

#include <csignal>
#include <utility>

#include "LexiconPacks.h"
#include "SyncMac.h"

namespace Drovanel {

using namespace DrovanelPlatform;
using DrovanelKit::DrovSettings;
using DrovanelKit::LifecycleEvent;

template <typename F>
auto AppDelegate::weakly(F fn) {
  return [w = weak_from_this(), fn](auto&&... args) {
    if (auto self = w.lock()) fn(*self, std::forward<decltype(args)>(args)...);
  };
}

std::shared_ptr<AppDelegate> AppDelegate::create(ShellServices services, ShellConfig config,
                                                 ShellUI ui) {
  return std::shared_ptr<AppDelegate>(new AppDelegate(services, std::move(config), std::move(ui)));
}

AppDelegate::AppDelegate(ShellServices services, ShellConfig config, ShellUI ui)
    : services_(services),
      config_(std::move(config)),
      ui_(std::move(ui)),
      ax_(services.access, services.workspace, services.sources),
      store_(config_.dataDir),
      pinner_(
          {services.sources, services.files, services.processes, services.workspace, services.loop},
          config_.ime),
      indicator_(ui_.makeIndicator ? ui_.makeIndicator() : nullptr),
      engineUpdates_(config_.updateBase, config_.updateDir, services.makeHttp, services.defaults,
                     services.loop.clock(), services.loop) {}

AppDelegate::~AppDelegate() = default;

// Lazy fields.

DrovanelKit::DrovEngine& AppDelegate::engine() {
  if (!engine_) engine_ = std::make_unique<DrovanelKit::DrovEngine>(store_.dir());
  return *engine_;
}

DrovanelKit::KeyPipeline& AppDelegate::pipeline() {
  if (!pipeline_) pipeline_ = std::make_unique<DrovanelKit::KeyPipeline>(engine());
  return *pipeline_;
}

FocusTracker& AppDelegate::focus() {
  // The tracker lives inside the shell, so it may hold the shell plainly.
  if (!focus_)
    focus_ = std::make_unique<FocusTracker>(ax_, services_.workspace, services_.loop.clock(),
                                            [this] { return store_.policy(); });
  return *focus_;
}

KeyController& AppDelegate::keys() {
  if (!keys_) {
    auto& p = pipeline();
    auto& f = focus();
    keys_ = std::make_unique<KeyController>(
        p, f, KeyController::Services{services_.events, services_.loop, services_.sources});
  }
  return *keys_;
}

SelectionConverter& AppDelegate::converter() {
  if (!converter_) {
    auto& e = engine();
    auto& k = keys();
    converter_ = std::make_unique<SelectionConverter>(
        e, k, SelectionConverter::Services{ax_, services_.pasteboard, services_.loop});
  }
  return *converter_;
}

F18Bridge& AppDelegate::f18() {
  if (!f18_)
    f18_ = std::make_unique<F18Bridge>(F18Bridge::Services{
        services_.events, ax_, services_.shortcuts, [this] { return pinner_.imeActive(); }});
  return *f18_;
}

const std::shared_ptr<DrovanelKit::SyncController>& AppDelegate::sync() {
  if (!sync_)
    sync_ = DrovanelKit::SyncController::create(
        syncClient, store_.dir() / "sync.json", syncKeychainService, config_.syncBase,
        {services_.http, services_.secrets, services_.loop, services_.web});
  return sync_;
}

// Launch and end.

void AppDelegate::applicationDidFinishLaunching() {
  auto& loop = services_.loop;
  for (int signo : {SIGTERM, SIGINT})
    loop.onSignal(signo, weakly([](AppDelegate& d) { d.quit(); }));

  ui_.registerFonts();
  step(1);
  pinner_.installIME();
  step(2);
  DrovanelKit::LexiconPacks::loadNewest(engine(), config_.packDirs);
  step(3);
  checkEngineUpdates();
  step(4);
  // Lives as long as the process; the check itself decides whether it is due.
  loop.repeating(Duration(updateInterval), weakly([](AppDelegate& d) { d.checkEngineUpdates(); }));
  step(5);

  statusItem_ = StatusModel{};
  statusItem_->length = StatusModel::plainLength;
  statusItem_->button = config_.button;
  presenter_ = std::make_unique<TrayPresenter>(services_.tray, loop, ui_.text, config_.tray);
  presenter_->onAboutToShow = weakly([](AppDelegate& d) { d.menuNeedsUpdate(); });
  presenter_->onActivate = weakly([](AppDelegate& d, std::size_t i) { d.activate(i); });
  step(6);
  if (statusItem_->button) {
    statusItem_->accessibilityDescription = "드로";
    statusItem_->imagePosition = ImagePosition::imageOnly;
    statusItem_->button->width = statusItem_->length;
    presenter_->show(*statusItem_);
  }
  step(7);
  applySettings(store_.settings());
  step(8);
  store_.onChange(weakly([](AppDelegate& d, const DrovSettings& s) {
    d.applySettings(s);
    d.sync()->localChanged();
  }));
  step(9);
  sync()->setHost(shared_from_this());
  sync()->syncIfSignedIn();
  sync()->startPeriodic();
  step(10);
  ui_.observeOwnActivation(weakly([](AppDelegate& d) {
    d.sync()->syncIfSignedIn();
    d.refreshF18();
  }));
  step(11);
  wireKeys();
  observe();
}

void AppDelegate::wireKeys() {
  auto& k = keys();
  k.onLangChanged = weakly([](AppDelegate& d, bool korean) { d.languageReaction(korean); });
  k.onToggleEnabled = weakly([](AppDelegate& d) { d.toggleEnabled(); });
  k.onConvertSelection = weakly([](AppDelegate& d) { d.converter().run(); });
  k.onEditApplied = weakly([](AppDelegate& d) { d.updateStatusIcon(); });
  k.onCorrection = weakly([](AppDelegate& d) { d.pingStatus(); });
  step(12);
  converter().onResult = weakly([](AppDelegate& d, const SelectionConverter::Result& r) {
    if (r.kind == SelectionConverter::Result::Kind::nothingSelected) d.ui_.beep();
  });
  step(13);
  focus().setOnFocusChanged(weakly([](AppDelegate& d, const FocusTracker::Snapshot& snap) {
    std::optional<std::string> text;
    if (snap.element) text = d.ax_.textBeforeCursor(snap.element, 64);
    if (text)
      d.engine().setContext(*text);
    else
      d.pipeline().resetWord();
  }));
  step(14);
  pinner_.onUserPickedKorean = weakly([](AppDelegate& d) {
    if (d.engine().isKorean()) return;
    d.engine().setIsKorean(true);
    d.languageReaction(true);
  });
  pinner_.onUnknownLayout = weakly([](AppDelegate& d, const std::string&) {
    d.pausedForLayout_ = true;
    d.refreshRunning();
  });
  step(15);
}

void AppDelegate::observe() {
  services_.bus.observe(std::string(langNote),
                        weakly([](AppDelegate& d, const NotificationInfo& info) {
                          auto korean = boolValue(info, "ko");
                          if (!korean) return;
                          d.engine().setIsKorean(*korean);
                          d.languageReaction(*korean);
                        }));
  step(16);
  services_.sources.onSelectedChanged(weakly([](AppDelegate& d) {
    d.f18().configure(d.store_.settings());
    d.updateStatusIcon();
  }));
  step(17);
  // The desktop tells of no change to the list of enabled sources apart
  // from the selection, which step 17 already follows.
  step(18);
  pinner_.isEchoOfOwnToggle = [w = weak_from_this()] {
    auto d = w.lock();
    return d && d->uptime() - d->keys().lastCapsToggle() < ownToggleEcho;
  };
  keys().onForeignSource = weakly([](AppDelegate& d) {
    if (!d.pinner_.pinned()) return;
    auto id = d.pinner_.currentID();
    if (id && d.pinner_.isKoreanIME(*id)) d.pinner_.select(d.services_.sources.ids().abc);
  });
  step(19);
  services_.workspace.onFrontmostChanged(weakly([](AppDelegate& d) {
    d.pipeline().lifecycle(LifecycleEvent::appSwitch, d.uptime());
    d.focus().setStamp(0);
    d.focus().refresh();
    d.updateStatusIcon();
  }));
  step(20);
  auto flush = [this](LifecycleEvent ev) {
    return weakly([ev](AppDelegate& d) { d.pipeline().lifecycle(ev, d.uptime()); });
  };
  services_.session.onWillSleep(flush(LifecycleEvent::sleep));
  services_.session.onScreensDidSleep(flush(LifecycleEvent::screenLock));
  services_.session.onSessionResigned(flush(LifecycleEvent::screenLock));
  step(21);
  if (!store_.settings().onboardingDone || !setUp()) showOnboarding();
  step(22);
  startWhenTrusted();
  step(23);
}

void AppDelegate::applicationWillTerminate() {
  if (terminated_) return;
  terminated_ = true;
  pipeline().lifecycle(LifecycleEvent::quit, uptime());
  f18().stop();
  keys().stop();
  pinner_.unpin();
}

void AppDelegate::quit() {
  applicationWillTerminate();
  services_.loop.quit();
}

// Settings and running state.

void AppDelegate::applySettings(const DrovSettings& s) {
  ui_.setAppearance(s.theme == 2 || s.theme == 1 ? s.theme : 0);
  pipeline().setToggleKey(s.toggleKey);
  pipeline().setFastSwitch(s.fastSwitch);
  services_.bus.post(settingsChangedNote, {});
  refreshF18();
  if (s.enabled) pausedForLayout_ = false;
  refreshRunning();
}

void AppDelegate::refreshF18() {
  const auto& s = store_.settings();
  if (s.fastSwitch) f18().refresh();
  f18().configure(s);
}

void AppDelegate::refreshRunning() {
  const auto& s = store_.settings();
  const bool tapOn = s.enabled && !pausedForLayout_ && keys().isRunning();
  pipeline().setEnabled(s.enabled && !pausedForLayout_);
  if (pinner_.imeInstalled() || !tapOn)
    pinner_.unpin();
  else
    pinner_.pin();
  updateStatusIcon();
}

void AppDelegate::startWhenTrusted() {
  if (pinner_.imeInstalled()) {
    if (store_.settings().enabled) pinner_.activateIME();
    refreshRunning();
    return;
  }
  if (ax_.isTrusted() && keys().start()) {
    refreshRunning();
    return;
  }
  if (trustTimer_) trustTimer_->invalidate();
  trustTimer_ = services_.loop.repeating(Duration(trustPollInterval), weakly([](AppDelegate& d) {
                                           if (!d.ax_.isTrusted() || !d.keys().start()) return;
                                           if (d.trustTimer_) d.trustTimer_->invalidate();
                                           d.trustTimer_.reset();
                                           d.refreshRunning();
                                         }));
}

bool AppDelegate::setUp() {
  if (pinner_.imeInstalled()) {
    auto source = pinner_.imeSource(false);
    return source && source->enabled;
  }
  return ax_.isTrusted();
}

bool AppDelegate::active() {
  if (pinner_.imeInstalled()) return pinner_.imeActive();
  return pipeline().enabled() && keys().isRunning() && !focus().current().context.appDisabled;
}

void AppDelegate::languageReaction(bool korean) {
  updateStatusIcon();
  if (!store_.settings().showIndicator || pinner_.imeInstalled() || !indicator_) return;
  std::optional<Rect> near;
  if (auto& element = focus().current().element) near = ax_.caretRect(element);
  indicator_->flash(korean, near);
}

void AppDelegate::langChanged(bool korean) { languageReaction(korean); }

// Windows.

void AppDelegate::showOnboarding() {
  if (!onboardingWindow_ && ui_.makeOnboarding)
    onboardingWindow_ =
        ui_.makeOnboarding({pinner_.imeInstalled(), ax_, pinner_, weakly([](AppDelegate& d) {
                              d.store_.update([](DrovSettings& s) { s.onboardingDone = true; });
                              if (d.onboardingWindow_) d.onboardingWindow_->close();
                              d.startWhenTrusted();
                            })});
  if (onboardingWindow_) onboardingWindow_->present();
}

bool AppDelegate::ownApp(const std::optional<std::string>& bundleID) const {
  return bundleID && config_.bundleID && *bundleID == *config_.bundleID;
}

std::optional<FocusedApp> AppDelegate::currentApp() {
  const auto& snap = focus().current();
  if (!snap.bundleID || ownApp(snap.bundleID)) return std::nullopt;
  return FocusedApp{*snap.bundleID, snap.appName.value_or(*snap.bundleID)};
}

bool AppDelegate::isRunning() {
  if (pinner_.imeInstalled()) return pinner_.imeActive();
  return keys().isRunning() && pipeline().enabled();
}

void AppDelegate::openSettings() {
  if (!settingsWindow_ && ui_.makeSettings) {
    auto w = weak_from_this();
    settingsWindow_ = ui_.makeSettings(
        SettingsWiring{store_, engine(),
                       [w]() -> std::optional<FocusedApp> {
                         auto d = w.lock();
                         return d ? d->currentApp() : std::nullopt;
                       },
                       [w] {
                         auto d = w.lock();
                         return d && d->isRunning();
                       },
                       sync(), weakly([](AppDelegate& d) { d.sync()->localChanged(); }), f18(),
                       weakly([](AppDelegate& d) { d.ax_.openAccessibilitySettings(); }),
                       weakly([](AppDelegate& d) { d.pinner_.openInputSourceSettings(); })});
  }
  if (!settingsWindow_) return;
  settingsWindow_->reload();
  settingsWindow_->present();
}

void AppDelegate::convertSelection() {
  services_.loop.postAfter(Duration(menuConvertDelay),
                           [self = shared_from_this()] { self->converter().run(); });
}

// Engine updates.

DrovanelKit::EngineUpdates::Validate AppDelegate::rulesValidator() {
  return [w = weak_from_this()](const std::filesystem::path& at) {
    auto d = w.lock();
    return d ? d->engine().loadRules(at) : gone;
  };
}

DrovanelKit::EngineUpdates::Validate AppDelegate::packValidator() {
  return [w = weak_from_this()](const std::filesystem::path& at) {
    auto d = w.lock();
    return d ? d->engine().loadPack(at) : gone;
  };
}

void AppDelegate::checkEngineUpdates() {
  engineUpdates_.checkIfDue(false, rulesValidator(), packValidator(),
                            [](std::optional<std::string>) {});
}

// Status item.

void AppDelegate::updateStatusIcon() {
  if (!statusItem_ || !statusItem_->button) return;
  auto& item = *statusItem_;
  const bool ime = pinner_.imeInstalled();
  const bool on = active();
  const bool letter = on && ime && store_.settings().showIndicator;
  const bool korean = engine().isKorean();

  if (settingsWindow_ && settingsWindow_->visible()) {
    if (settingsWindow_->running() != on) settingsWindow_->setRunning(on);
    if (on && settingsWindow_->korean() != korean) settingsWindow_->setKorean(korean);
  }

  std::string title = letter ? (korean ? "가" : "A") : "";
  if (item.title != title) {
    item.length = letter ? StatusModel::letterLength : StatusModel::plainLength;
    item.imagePosition = letter ? ImagePosition::imageLeading : ImagePosition::imageOnly;
    item.title = std::move(title);
    item.button->width = item.length;
  }
  item.dotHidden = letter;
  item.appearsDisabled = false;

  const double w = item.button->width, h = item.button->height;
  item.dotFrame = {(w - StatusModel::imageWidth) * 0.5 + 21.5,
                   item.button->flipped ? h * 0.5 + 3 : h * 0.5 - 9, StatusModel::dotSide,
                   StatusModel::dotSide};
  item.dotColor = on ? DotColor::brand : DotColor::grey;

  if (on)
    item.tooltip = std::string("드로 ") + (store_.settings().enabled ? "자동 전환" : "수동 입력") +
                   " · " + (korean ? "가" : "A");
  else if (ime)
    item.tooltip = pinner_.imeEnabled() ? "드로 쉬는 중 (입력 소스를 드로로 바꾸면 켜져요)"
                                        : "입력 소스에 드로를 추가해 주세요";
  else
    item.tooltip = keys().isRunning() ? "드로 쉬는 중" : "드로 권한 필요";
  presenter_->show(item);
}

void AppDelegate::pingStatus() {
  if (!statusItem_ || !statusItem_->button) return;
  statusItem_->rings.push_back({uptime(), statusItem_->dotFrame});
  presenter_->show(*statusItem_);
  services_.loop.postAfter(Duration(StatusModel::ringDuration), weakly([](AppDelegate& d) {
                             if (!d.statusItem_) return;
                             const double now = d.uptime();
                             std::erase_if(d.statusItem_->rings, [now](const StatusRing& r) {
                               return now - r.start >= StatusModel::ringDuration;
                             });
                           }));
}

// Menu.

void AppDelegate::menuNeedsUpdate() {
  // One look at the font for the whole menu.
  const std::string face = ui_.menuFaceAvailable() ? MenuItemModel::itemFace : "";
  auto item = [&face](std::string title, MenuAction action, Lucide icon, std::string key = {},
                      KeyModifiers mods = {}) {
    MenuItemModel m;
    m.title = std::move(title);
    m.action = action;
    m.icon = icon;
    m.keyEquivalent = std::move(key);
    m.modifiers = mods;
    m.face = face;
    return m;
  };
  menu_.items.clear();
  const bool ime = pinner_.imeInstalled();
  const auto& s = store_.settings();
  if (setUp()) {
    MenuItemModel header;
    header.kind = MenuItemModel::Kind::header;
    auto stats = engine().stats();
    header.header = MenuHeaderValues{stats ? stats->switches_saved : 0, engine().isKorean(),
                                     ime ? pinner_.imeActive() : s.enabled};
    menu_.items.push_back(std::move(header));
  } else if (ime) {
    menu_.items.push_back(item("드로 추가하기", MenuAction::showOnboarding, Lucide::keyboard));
  } else {
    menu_.items.push_back(item("권한 켜기", MenuAction::showOnboarding, Lucide::lock));
  }
  MenuItemModel separator;
  separator.kind = MenuItemModel::Kind::separator;
  menu_.items.push_back(separator);

  auto automatic = item("자동 전환", MenuAction::toggleEnabled, Lucide::zap, "w",
                        {.control = true, .option = true});
  automatic.state = s.enabled;
  menu_.items.push_back(std::move(automatic));

  focus().refresh();
  const auto& snap = focus().current();
  if (store_.settings().enabled && snap.bundleID && !ownApp(snap.bundleID)) {
    const bool disabled = store_.policy().isDisabled(*snap.bundleID);
    auto app = item(snap.appName.value_or(*snap.bundleID) +
                        (disabled ? "에서 다시 자동 전환" : "에서는 자동 전환 끄기"),
                    MenuAction::toggleCurrentApp, Lucide::appWindow);
    app.representedObject = *snap.bundleID;
    menu_.items.push_back(std::move(app));
  }
  menu_.items.push_back(item("한 방 변환", MenuAction::convertSelection, Lucide::wandSparkles, " ",
                             {.control = true, .option = true}));
  menu_.items.push_back(separator);
  menu_.items.push_back(
      item("설정", MenuAction::openSettings, Lucide::slidersHorizontal, ",", {.command = true}));
  menu_.items.push_back(item("종료", MenuAction::quit, Lucide::power, "q", {.command = true}));
  if (presenter_) presenter_->showMenu(menu_);
}

void AppDelegate::toggleEnabled() {
  store_.update([](DrovSettings& s) { s.enabled = !s.enabled; });
}

void AppDelegate::toggleCurrentApp(const MenuItemModel& chosen) {
  if (!chosen.representedObject) return;
  const std::string& id = *chosen.representedObject;
  store_.setApp(id, !store_.policy().isDisabled(id));
  focus().setStamp(0);
  updateStatusIcon();
}

void AppDelegate::activate(std::size_t index) {
  if (index >= menu_.items.size()) return;
  const MenuItemModel chosen = menu_.items[index];
  switch (chosen.action) {
    case MenuAction::none: break;
    case MenuAction::showOnboarding: showOnboarding(); break;
    case MenuAction::toggleEnabled: toggleEnabled(); break;
    case MenuAction::toggleCurrentApp: toggleCurrentApp(chosen); break;
    case MenuAction::convertSelection: convertSelection(); break;
    case MenuAction::openSettings: openSettings(); break;
    case MenuAction::quit: quit(); break;
  }
}

// Sync host.

std::optional<DrovanelKit::SyncLocal> AppDelegate::syncLocal() {
  auto dict = DrovanelKit::SyncMac::words(engine().userDictJSON());
  if (!dict) return std::nullopt;
  return DrovanelKit::SyncMac::local(store_.settings(), *dict);
}

DrovanelKit::JSONValue AppDelegate::syncNormalize(std::string_view, std::string_view,
                                                  const DrovanelKit::JSONValue& value,
                                                  const DrovanelKit::JSONValue&) {
  return value;
}

void AppDelegate::syncApplyWords(const DrovanelKit::WordPlan& plan) {
  DrovanelKit::SyncMac::applyWords(plan, engine());
  if (settingsWindow_) settingsWindow_->reload();
}

void AppDelegate::syncApplyRegisters(const DrovanelKit::SyncRegisterUpdates& regs) {
  auto it = regs.find("settings");
  if (it == regs.end()) return;
  store_.update([&](DrovSettings& s) { DrovanelKit::SyncMac::apply(it->second, s); });
  if (settingsWindow_) settingsWindow_->reload();
}

}  // namespace Drovanel
