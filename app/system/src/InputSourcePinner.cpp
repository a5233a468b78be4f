/*
 * Holds a Latin layout selected while pinned, and installs, registers and activates the input
 * method. pin() remembers the source in use and starts an observer; its callback undoes a switch
 * to Korean until unpin() stops watching and selects the remembered source. installIME() puts a
 * new copy in place through a staging directory, has quitStaleIME() end processes older than that
 * copy, then registers it. Those processes wait in stale_ under one shared deadline, and callbacks
 * check a weak reference to alive_ so that none acts on a destroyed pinner.
 */
#include "InputSourcePinner.h"

#include <algorithm>

namespace Drovanel {

namespace fs = std::filesystem;
using DrovanelPlatform::InputSource;

fs::path IMEPaths::staging() const {
  return installed.parent_path() / (installed.filename().string() + ".new");
}

IMEPaths IMEPaths::forLinux(const fs::path& resourceDir, const fs::path& dataDir) {
  return {resourceDir / "ime" / "DrovanelIME", dataDir / "input-methods" / "DrovanelIME",
          "drovanel-ime"};
}

InputSourcePinner::InputSourcePinner(Services s, IMEPaths paths)
    : sources_(s.sources),
      files_(s.files),
      processes_(s.processes),
      workspace_(s.workspace),
      loop_(s.loop),
      paths_(std::move(paths)) {}

// Stops watching but does not select previousID_ again; only unpin() does that.
InputSourcePinner::~InputSourcePinner() {
  *alive_ = false;
  staleDeadline_.cancel();
  if (observer_) sources_.stopObserving(*observer_);
}

// An unlisted or disabled id gives false without a call to sources_.select().
bool InputSourcePinner::select(std::string_view id) {
  auto all = sources_.list();
  bool found = std::any_of(all.begin(), all.end(),
                           [&](const InputSource& s) { return s.id == id && s.enabled; });
  return found && sources_.select(id);
}

void InputSourcePinner::pin() {
  if (pinned_) return;
  pinned_ = true;
  const auto& ids = sources_.ids();
  // Starting on Korean stores Korean; starting on ids.abc leaves an earlier previousID_ as it is.
  if (auto id = currentID(); id && *id != ids.abc) previousID_ = id;
  if (!select(ids.abc)) select(ids.fallback);
  std::weak_ptr<bool> alive = alive_;
  observer_ = sources_.onSelectedChanged([this, alive] {
    if (alive.lock()) sourceChanged();
  });
}

void InputSourcePinner::unpin() {
  if (!pinned_) return;
  // Cleared before the old source is selected, so sourceChanged() cannot undo a return to Korean.
  pinned_ = false;
  if (observer_) sources_.stopObserving(*observer_);
  observer_.reset();
  if (previousID_) select(*previousID_);
}

void InputSourcePinner::sourceChanged() {
  if (!pinned_) return;
  auto id = currentID();
  if (!id) return;
  const auto& ids = sources_.ids();
  if (ids.isLatin(*id)) return;
  if (ids.isKorean(*id)) {
    select(ids.abc);
    // An echo of the program's own toggle silences only the callback; the switch back to ids.abc
    // has been asked for either way.
    if (!isEchoOfOwnToggle() && onUserPickedKorean) onUserPickedKorean();
    return;
  }
  if (onUnknownLayout) onUnknownLayout(*id);
}

std::optional<InputSource> InputSourcePinner::imeSource(bool mode) {
  const auto& id = mode ? sources_.ids().imeAuto : sources_.ids().ime;
  for (auto& s : sources_.list())
    if (s.id == id) return s;
  return std::nullopt;
}

bool InputSourcePinner::imeInstalled() {
  return files_.exists(paths_.bundled) || files_.exists(paths_.installed);
}

bool InputSourcePinner::imeEnabled() {
  auto base = imeSource(false);
  return base && base->enabled;
}

// The prefix match covers the base source and any mode whose id extends it.
bool InputSourcePinner::imeActive() {
  auto id = currentID();
  return id && id->starts_with(sources_.ids().ime);
}

void InputSourcePinner::registerIfNeeded() {
  if (!imeSource(true)) sources_.registerInputMethod(paths_.installed);
}

bool InputSourcePinner::activateIME() {
  registerIfNeeded();
  if (!imeEnabled()) return false;
  auto automatic = imeSource(true);
  if (!automatic) return false;
  // An active base source passes too, so this does not move from it to the automatic mode.
  if (imeActive()) return true;
  return sources_.select(automatic->id);
}

void InputSourcePinner::requestEnableIME() {
  registerIfNeeded();
  if (auto base = imeSource(false)) sources_.enable(base->id);
}

void InputSourcePinner::openInputSourceSettings() {
  if (const auto& url = sources_.ids().settingsURL) workspace_.openURL(*url);
}

void InputSourcePinner::installIME() {
  if (!files_.exists(paths_.bundled)) return;
  // Any difference counts, so a bundled 7 also replaces an installed 8. The existence test forces
  // a first install even if both version reads compare equal.
  bool current = files_.imeVersion(paths_.bundled) == files_.imeVersion(paths_.installed) &&
                 files_.exists(paths_.installed);
  if (!current) {
    const fs::path staging = paths_.staging();
    files_.createDirectories(paths_.installed.parent_path());
    files_.removeTree(staging);
    if (!files_.copyTree(paths_.bundled, staging)) return;
    files_.stripQuarantine(staging);
    if (files_.exists(paths_.installed)) {
      // The old copy stays in place until the new one has taken its name.
      if (!files_.exchange(staging, paths_.installed)) return;
      // After the exchange this name holds the old copy.
      files_.removeTree(staging);
    } else if (!files_.moveNoReplace(staging, paths_.installed)) {
      return;
    }
  }
  quitStaleIME();
  sources_.registerInputMethod(paths_.installed);
}

void InputSourcePinner::quitStaleIME() {
  // A process that started before this time runs the old code: with a cutoff of 100, a start of 90
  // is outdated and a start of 100 is not.
  auto cutoff = files_.changeTime(paths_.installedExecutable());
  if (!cutoff) return;
  const fs::path exe = paths_.installedExecutable();
  const fs::path staging = paths_.staging().lexically_normal();
  // The exchange renames the old directory, so an old process can be listed under the staging
  // path. Inside it the relative path is like "drovanel-ime"; outside it begins with "..".
  auto inStaging = [&](const fs::path& p) {
    auto rel = p.lexically_normal().lexically_relative(staging);
    return !rel.empty() && *rel.begin() != "..";
  };
  std::vector<std::unique_ptr<DrovanelPlatform::ProcessHandle>> found;
  for (const auto& entry : processes_.list()) {
    if (entry.exe != exe && !inStaging(entry.exe)) continue;
    // Already asked to quit by an earlier call and still waited for.
    if (std::any_of(stale_.begin(), stale_.end(), [&](auto& h) { return h->pid() == entry.pid; }))
      continue;
    // The start time is read after the handle is open, so it is the held
    // process's own even when the pid was reused since the listing.
    auto handle = processes_.open(entry.pid);
    if (!handle) continue;
    auto start = processes_.startTime(entry.pid);
    if (!start || *start >= *cutoff || handle->exited()) continue;
    found.push_back(std::move(handle));
  }
  if (found.empty()) return;
  std::weak_ptr<bool> alive = alive_;
  for (auto& h : found) {
    h->terminate();
    auto* raw = h.get();
    h->onExit([this, alive, raw] {
      if (!alive.lock()) return;
      std::erase_if(stale_, [&](auto& p) { return p.get() == raw; });
      if (stale_.empty()) staleDeadline_.cancel();
    });
    stale_.push_back(std::move(h));
  }
  // One deadline serves all handles, so a new batch restarts the 2 s for those already waiting.
  staleDeadline_.cancel();
  staleDeadline_ = loop_.postAfter(std::chrono::seconds(2), [this, alive] {
    if (!alive.lock()) return;
    for (auto& h : stale_)
      if (!h->exited()) h->kill();
    stale_.clear();
  });
}

}  // namespace Drovanel
