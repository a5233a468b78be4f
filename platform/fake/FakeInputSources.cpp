#include "fake/FakeInputSources.h"

#include <algorithm>

namespace DrovanelPlatform {

InputSourceIDs FakeInputSources::macIDs() {
  return {"app.quillnest.inputmethod.drovanel",
          "app.quillnest.inputmethod.drovanel.auto",
          "com.apple.keylayout.ABC",
          "com.apple.keylayout.US",
          {"com.apple.keylayout.ABC", "com.apple.keylayout.US", "com.apple.keylayout.USExtended",
           "com.apple.keylayout.British"},
          {"com.apple.inputmethod.Korean"},
          {"Korean"},
          "x-apple.systempreferences:com.apple.Keyboard-Settings.extension"};
}

FakeInputSources::FakeInputSources() : ids_(macIDs()) {}

void FakeInputSources::notify() { observers_.callAll(); }

void FakeInputSources::userSelects(std::string id) {
  current = std::move(id);
  notify();
}

bool FakeInputSources::select(std::string_view id) {
  selections.emplace_back(id);
  auto it = std::find_if(sources.begin(), sources.end(),
                         [&](const InputSource& s) { return s.id == id && s.enabled; });
  if (it == sources.end() || std::find(refusing.begin(), refusing.end(), id) != refusing.end())
    return false;
  current = std::string(id);
  notify();
  return true;
}

bool FakeInputSources::enable(std::string_view id) {
  enables.emplace_back(id);
  bool found = false;
  for (auto& s : sources)
    if (s.id == id) s.enabled = found = true;
  return found;
}

bool FakeInputSources::registerInputMethod(const std::filesystem::path& path) {
  registered.push_back(path);
  for (const auto& s : addedOnRegister)
    if (std::none_of(sources.begin(), sources.end(), [&](auto& o) { return o.id == s.id; }))
      sources.push_back(s);
  return true;
}

ObserverToken FakeInputSources::onSelectedChanged(Observer fn) {
  return observers_.add(std::move(fn));
}

void FakeInputSources::stopObserving(ObserverToken token) { observers_.remove(token); }

}  // namespace DrovanelPlatform
