/*
 * Decides whether F18 should be turned into F19, and owns the event tap that does it. refresh
 * reads the system's state and configure acts on it together with the settings, so a refresh takes
 * effect on the tap only at the next configure. While the tap runs, route rewrites events one by
 * one, and sequence_ carries the state from a press to its repeats and release.
 */
#include "F18Bridge.h"

#include "KeyMap.h"

namespace Drovanel {

using namespace DrovanelPlatform;

namespace {

constexpr std::int64_t kAnyModifier = 0x100 | 0x200 | 0x800 | 0x1000;
// Caps Lock is not among these, so F18 with Caps Lock on still counts as unmodified.
constexpr std::uint64_t kModified =
    KeyEventFlag::shift | KeyEventFlag::control | KeyEventFlag::option | KeyEventFlag::command;

}  // namespace

F18Bridge::F18Bridge(Services services)
    : events_(services.events),
      ax_(services.ax),
      shortcuts_(services.shortcuts),
      imeActive_(std::move(services.imeActive)) {}

F18Bridge::~F18Bridge() { stop(); }

void F18Bridge::changed() {
  if (onChange) onChange();
}

void F18Bridge::setFailed(bool on) {
  if (failed_ == on) return;
  failed_ = on;
  changed();
}

void F18Bridge::refresh() {
  trusted_ = ax_.isTrusted();
  // Stays empty when the list can't be read, which configure treats as a reason not to run; an
  // empty set means that nothing is reserved.
  reserved_.reset();
  if (auto list = shortcuts_.list()) {
    std::set<int> keys;
    for (auto& s : *list)
      if (s.enabled && s.modifiers && !(*s.modifiers & kAnyModifier) && s.keyCode)
        keys.insert(static_cast<int>(*s.keyCode));
    reserved_ = std::move(keys);
  }
  changed();
}

void F18Bridge::configure(const DrovanelKit::DrovSettings& settings) {
  setFailed(false);
  // F19 must be free: if the system reserved it, the rewritten key would trigger that shortcut.
  bool wanted = settings.fastSwitch && settings.routeF18 && trusted_ && reserved_ &&
                !reserved_->contains(DrovanelKit::KeyMap::f19) && imeActive_ && imeActive_();
  if (!wanted) {
    stop();
    return;
  }
  if (tap_) {
    setFailed(!tap_->enabled());
    return;
  }
  auto mask = keyEventMask(KeyEventType::keyDown) | keyEventMask(KeyEventType::keyUp);
  tap_ = events_.createTap(mask, [this](const KeyEventValue& e) { return route(e); });
  if (!tap_) {
    setFailed(true);
    return;
  }
  tap_->enable(true);
}

void F18Bridge::stop() {
  if (tap_) {
    tap_->enable(false);
    tap_->invalidate();
    tap_.reset();
  }
  sequence_.routed = false;
}

KeyEventValue F18Bridge::route(const KeyEventValue& event) {
  // Events may have been missed while the tap was off, so a press under way is forgotten before
  // the tap resumes.
  if (event.type == KeyEventType::tapDisabledByTimeout) {
    sequence_.routed = false;
    if (tap_)
      tap_->enable(true);
    else
      setFailed(true);
    return event;
  }
  if (event.type == KeyEventType::tapDisabledByUserInput) {
    sequence_.routed = false;
    setFailed(true);
    return event;
  }
  if (event.keyCode != DrovanelKit::KeyMap::f18) return event;
  bool rewrite = sequence_.shouldRoute(event.type == KeyEventType::keyDown, event.autorepeat != 0,
                                       event.flags & kModified, !ax_.secureInputOn());
  if (!rewrite) return event;
  KeyEventValue out = event;
  out.keyCode = DrovanelKit::KeyMap::f19;
  return out;
}

}  // namespace Drovanel
