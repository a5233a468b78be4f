#include "InputController.h"

#include <algorithm>

#include "KeyMap.h"
#include "Keys.h"

namespace DrovanelIME {

namespace Flag = DrovanelPlatform::ModifierFlag;
using DrovanelPlatform::InputEventType;
using Action = LanguageKeyTracker::Action;

bool InputController::Statics::isChromium(const std::string& bundleID) {
  auto it = chromiumApps_.find(bundleID);
  if (it != chromiumApps_.end()) return it->second;
  const bool answer = workspace_.isChromium(bundleID);
  chromiumApps_.emplace(bundleID, answer);
  return answer;
}

void InputController::Statics::finishAllForQuit() {
  // A controller freed by a re-entrant call is skipped.
  const std::vector<InputController*> all = live_;
  for (InputController* c : all) {
    if (std::find(live_.begin(), live_.end(), c) == live_.end() || !c->session()) continue;
    if (drv_composing(c->session()) && c->client_) {
      c->composition().finishThen(true, *c->client_, c->session());
      if (std::find(live_.begin(), live_.end(), c) == live_.end()) continue;
      c->client_->selectedRange();
    }
    if (std::find(live_.begin(), live_.end(), c) != live_.end()) drv_flush(c->session());
  }
}

InputController::InputController(Statics& statics, TextClient* client)
    : statics_(statics), shared_(statics.shared_), client_(client) {
  std::optional<std::string> id = client ? client->bundleIdentifier() : std::nullopt;
  appID_ = id ? *id : "unknown";
  session_.reset(
      drv_session_new(appID_.c_str(), shared_.dataDir().c_str(), shared_.packDir().c_str()));
  statics_.live_.push_back(this);
}

InputController::~InputController() { std::erase(statics_.live_, this); }

IMEComposition& InputController::composition() {
  if (!composition_) {
    const bool chromium = statics_.isChromium(appID_) || (client_ && !client_->givesText());
    composition_ = std::make_unique<IMEComposition>(appID_, chromium, statics_.keyLog());
  }
  return *composition_;
}

std::int32_t InputController::mode() {
  return shared_.settings().automatic(appID_) ? DRV_MODE_AUTO : DRV_MODE_MANUAL;
}

void InputController::publishIfChanged() {
  const std::uint8_t lang = drv_lang(session());
  if (shared_.activeLanguage() != lang) shared_.publishLang(lang);
}

void InputController::toggleStep(TextClient& client) {
  composition().process(DRV_KEY_TOGGLE, 0, 0, client, session(), shared_.settings());
  shared_.publishLang(drv_lang(session()));
}

void InputController::settle(std::uint32_t kind, std::uint32_t mods, TextClient& client) {
  const std::int32_t m = mode();
  IMEComposition& comp = composition();
  std::optional<DrovanelPlatform::Range> mark;
  if (comp.checkMark(client, session(), mark)) {
    comp.clearSpaceCommit();
    const std::uint64_t rev = comp.revision();
    comp.apply(drv_key(session(), kind, 0, mods, m), client, mark, false);
    if (comp.revision() == rev) comp.discard(session());
  }
  publishIfChanged();
}

bool InputController::admitted(TextClient* sender) {
  if (!session() || !sender) return false;
  if (shared_.isSecureField()) {
    switches_.reset();
    composition().secureKey(*sender, session());
    return false;
  }
  return true;
}

bool InputController::handle(const InputEvent& event, TextClient* sender) {
  if (!admitted(sender)) return false;
  TextClient& client = *sender;
  const std::string toggleKey = shared_.settings().toggleKey;
  switch (event.type) {
    case InputEventType::leftMouseDown:
    case InputEventType::rightMouseDown:
    case InputEventType::otherMouseDown:
      switches_.reset();
      return composition().finishThen(false, client, session());
    case InputEventType::flagsChanged:
      switch (switches_.flags(event.keyCode, event.modifierFlags, toggleKey)) {
        case Action::pass: return false;
        case Action::consume: return true;
        case Action::toggle: toggleStep(client); return true;
        case Action::toggleAndPass: toggleStep(client); return false;
      }
      return false;
    case InputEventType::keyDown: return keyDown(event, client);
  }
  return false;
}

bool InputController::keyDown(const InputEvent& event, TextClient& client) {
  const std::uint32_t flags = event.modifierFlags;
  switch (
      switches_.down(event.keyCode, flags, event.isARepeat, event.timestamp, shared_.settings())) {
    case Action::consume: return true;
    case Action::toggle:
    case Action::toggleAndPass: toggleStep(client); return true;
    case Action::pass: break;
  }
  const bool shift = flags & Flag::shift, control = flags & Flag::control,
             option = flags & Flag::option, command = flags & Flag::command;
  std::uint32_t mods = (shift ? DRV_MOD_SHIFT : 0) | (control ? DRV_MOD_CONTROL : 0) |
                       (option ? DRV_MOD_OPTION : 0) | (command ? DRV_MOD_COMMAND : 0);
  if (control && option && !command && event.keyCode == Keys::space) {
    composition().convertBeforeCaret(client, session());
    return true;
  }
  if (control || option || command) {
    settle(DRV_KEY_SHORTCUT, mods, client);
    return false;
  }
  if (Keys::isNavigation(event.keyCode)) {
    settle(DRV_KEY_NAVIGATION, mods, client);
    return false;
  }
  std::uint32_t kind = DRV_KEY_CHARACTER, code = 0;
  switch (event.keyCode) {
    case Keys::backspace: kind = DRV_KEY_BACKSPACE, code = 8; break;
    case Keys::space: kind = DRV_KEY_SPACE, code = 32; break;
    case Keys::returnKey:
    case Keys::keypadEnter: kind = DRV_KEY_ENTER, code = 10; break;
    case Keys::tab: kind = DRV_KEY_TAB, code = 9; break;
    default: {
      // With caps lock as the language key its lock state never changes letters.
      const bool caps = shared_.settings().toggleKey != "capsLock" && (flags & Flag::capsLock);
      if (caps) mods |= DRV_MOD_CAPS_LOCK;
      const std::optional<std::uint32_t> cp = Keys::codepoint(event.keyCode, shift, caps);
      if (!cp) {
        const bool passed = composition().finishThen(false, client, session());
        publishIfChanged();
        return passed;
      }
      code = *cp;
    }
  }
  const bool eaten = composition().run(kind, code, mods, client, session(), mode());
  publishIfChanged();
  return eaten;
}

bool InputController::handleKey(std::uint8_t kind, std::uint32_t code, std::uint32_t mods,
                                bool isRepeat, double timestamp, TextClient* sender) {
  if (!admitted(sender)) return false;
  TextClient& client = *sender;
  shared_.settings();
  if (kind == DRV_KEY_TOGGLE) {
    if (switches_.languageKeyPressed(static_cast<std::uint16_t>(code), isRepeat, timestamp) ==
        Action::toggle) {
      toggleStep(client);
    }
    return true;
  }
  switches_.otherKeyPressed();
  switch (kind) {
    case DRV_KEY_CONVERT: composition().convertBeforeCaret(client, session()); return true;
    case DRV_KEY_SHORTCUT:
    case DRV_KEY_NAVIGATION: settle(kind, mods, client); return false;
    case DRV_KEY_CHARACTER:
    case DRV_KEY_SPACE:
    case DRV_KEY_ENTER:
    case DRV_KEY_TAB:
    case DRV_KEY_BACKSPACE: {
      const bool eaten = composition().run(kind, code, mods, client, session(), mode());
      publishIfChanged();
      return eaten;
    }
    default: return false;
  }
}

void InputController::commitComposition(TextClient* sender) {
  if (session() && sender && drv_composing(session())) {
    composition().finishThen(true, *sender, session());
  }
}

void InputController::activate(TextClient* sender) {
  if (session()) {
    switches_.reset();
    composition().discard(session());
    drv_poll(session());
    const Shared::Settings& settings = shared_.settings();
    const bool ownLanguage = !settings.fastSwitch && settings.automatic(appID_);
    if (!ownLanguage) {
      if (std::optional<std::uint8_t> lang = shared_.activeLanguage())
        drv_set_lang(session(), *lang);
    }
    shared_.publishLang(drv_lang(session()));
  }
  if (!statics_.quitting() && shared_.replacedOnDisk() && statics_.replacedBundle_) {
    statics_.replacedBundle_();
  }
}

void InputController::deactivate(TextClient* sender) {
  switches_.reset();
  if (!session()) return;
  if (sender) {
    composition().finishThen(true, *sender, session());
  } else {
    composition().discard(session());
  }
  drv_try_flush(session());
}

}  // namespace DrovanelIME
