#pragma once
// A workspace for tests: application folders by identifier, and
// identifiers that count as Chromium applications outright.
#include <map>
#include <set>
#include <string>

#include "Workspace.h"

namespace DrovanelPlatform {

class FakeWorkspace final : public Workspace {
 public:
  void setApplicationDir(std::string bundleID, std::string dir) {
    dirs_[std::move(bundleID)] = std::move(dir);
  }
  void addChromiumApp(std::string bundleID) { chromium_.insert(std::move(bundleID)); }

  std::optional<std::string> applicationDir(std::string_view bundleID) const override {
    ++lookups_;
    auto it = dirs_.find(bundleID);
    return it == dirs_.end() ? std::nullopt : std::optional<std::string>(it->second);
  }
  bool isChromium(std::string_view bundleID) const override {
    return chromium_.contains(bundleID) || Workspace::isChromium(bundleID);
  }
  // How often a folder was looked up.
  int lookups() const { return lookups_; }

 private:
  std::map<std::string, std::string, std::less<>> dirs_;
  std::set<std::string, std::less<>> chromium_;
  mutable int lookups_ = 0;
};

}  // namespace DrovanelPlatform
