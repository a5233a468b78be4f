#pragma once
// Running applications in memory; the test sets the frontmost one.
#include <vector>

#include "CallbackList.h"
#include "Workspace.h"

namespace DrovanelPlatform {

class FakeWorkspace final : public Workspace {
 public:
  std::vector<RunningApp> apps;
  std::optional<int> frontmostPid;
  std::vector<std::string> openedURLs;

  // Makes pid frontmost and tells the observers directly.
  void activate(int pid);

  std::optional<RunningApp> frontmostApp() override;
  std::optional<RunningApp> appByPid(int pid) override;
  std::vector<RunningApp> appsByID(std::string_view bundleID) override;
  ObserverToken onFrontmostChanged(Observer fn) override;
  void stopObserving(ObserverToken token) override;
  bool openURL(std::string_view url) override;

 private:
  CallbackList observers_;
};

}  // namespace DrovanelPlatform
