#pragma once
// Running applications as the desktop sees them: the frontmost one and
// its changes, lookups by process or identifier, and opening URLs.
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "NotificationBus.h"

namespace DrovanelPlatform {

struct RunningApp {
  int pid = 0;
  std::optional<std::string> bundleID;  // the desktop-file ID where one is known
  std::optional<std::string> name;
  bool operator==(const RunningApp&) const = default;
};

class Workspace {
 public:
  using Observer = std::function<void()>;

  virtual ~Workspace() = default;
  virtual std::optional<RunningApp> frontmostApp() = 0;
  virtual std::optional<RunningApp> appByPid(int pid) = 0;
  virtual std::vector<RunningApp> appsByID(std::string_view bundleID) = 0;
  // fn runs on the main loop after another application became frontmost.
  virtual ObserverToken onFrontmostChanged(Observer fn) = 0;
  virtual void stopObserving(ObserverToken token) = 0;
  virtual bool openURL(std::string_view url) = 0;
};

}  // namespace DrovanelPlatform
