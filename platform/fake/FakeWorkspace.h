#pragma once
// A workspace for tests: application folders and installed entries by
// identifier, identifiers that count as Chromium applications outright, and
// running applications in memory, the frontmost one set by the test.
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "CallbackList.h"
#include "Workspace.h"

namespace DrovanelPlatform {

class FakeWorkspace final : public Workspace {
 public:
  std::vector<RunningApp> apps;
  std::optional<int> frontmostPid;
  std::vector<std::string> openedURLs;

  void setApplicationDir(std::string bundleID, std::string dir) {
    dirs_[std::move(bundleID)] = std::move(dir);
  }
  void addChromiumApp(std::string bundleID) { chromium_.insert(std::move(bundleID)); }
  // An installed application: where it is, its name and its icon file.
  struct Entry {
    std::string location = {};
    std::optional<std::string> name = {};
    std::optional<std::string> iconPNG = {};
  };
  void install(std::string bundleID, Entry entry) {
    entries_[std::move(bundleID)] = std::move(entry);
  }
  // How often an entry's location, name or icon was asked for.
  int entryLookups() const { return entryLookups_; }
  // How often a folder was looked up.
  int lookups() const { return lookups_; }
  // Makes pid frontmost and tells the observers directly.
  void activate(int pid);

  std::optional<std::string> applicationDir(std::string_view bundleID) const override {
    ++lookups_;
    auto it = dirs_.find(bundleID);
    return it == dirs_.end() ? std::nullopt : std::optional<std::string>(it->second);
  }
  bool isChromium(std::string_view bundleID) const override {
    return chromium_.contains(bundleID) || Workspace::isChromium(bundleID);
  }
  std::optional<std::string> applicationLocation(std::string_view bundleID) const override {
    const Entry* e = entry(bundleID);
    return e ? std::optional<std::string>(e->location) : std::nullopt;
  }
  std::optional<std::string> applicationName(std::string_view bundleID) const override {
    const Entry* e = entry(bundleID);
    return e ? e->name : std::nullopt;
  }
  std::optional<std::string> applicationIconPNG(std::string_view bundleID) const override {
    const Entry* e = entry(bundleID);
    return e ? e->iconPNG : std::nullopt;
  }
  std::optional<RunningApp> frontmostApp() override;
  std::optional<RunningApp> appByPid(int pid) override;
  std::vector<RunningApp> appsByID(std::string_view bundleID) override;
  ObserverToken onFrontmostChanged(Observer fn) override;
  void stopObserving(ObserverToken token) override;
  bool openURL(std::string_view url) override;

 private:
  const Entry* entry(std::string_view bundleID) const {
    ++entryLookups_;
    auto it = entries_.find(bundleID);
    return it == entries_.end() ? nullptr : &it->second;
  }

  std::map<std::string, std::string, std::less<>> dirs_;
  std::map<std::string, Entry, std::less<>> entries_;
  mutable int entryLookups_ = 0;
  std::set<std::string, std::less<>> chromium_;
  mutable int lookups_ = 0;
  CallbackList observers_;
};

}  // namespace DrovanelPlatform
