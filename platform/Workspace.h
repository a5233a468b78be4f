#pragma once
// The desktop's applications: installed ones by identifier (their folder,
// whether they are built on Chromium, their entry, name and icon), running ones (the frontmost one
// and its changes, lookups by process or identifier), and opening URLs. A backend answers what it
// knows; the rest answers "none".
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
  // The folder of the application with this identifier; none when unknown.
  virtual std::optional<std::string> applicationDir(std::string_view bundleID) const {
    return std::nullopt;
  }
  // The application is built on Chromium; by default its folder's test.
  virtual bool isChromium(std::string_view bundleID) const;
  // Where the application with this identifier is installed (its desktop
  // entry); none when it is not.
  virtual std::optional<std::string> applicationLocation(std::string_view bundleID) const {
    return std::nullopt;
  }
  // Its name as the desktop shows it; none when unknown.
  virtual std::optional<std::string> applicationName(std::string_view bundleID) const {
    return std::nullopt;
  }
  // A PNG file of its icon; none when it has none in that format.
  virtual std::optional<std::string> applicationIconPNG(std::string_view bundleID) const {
    return std::nullopt;
  }

  virtual std::optional<RunningApp> frontmostApp() { return std::nullopt; }
  virtual std::optional<RunningApp> appByPid(int pid) { return std::nullopt; }
  virtual std::vector<RunningApp> appsByID(std::string_view bundleID) { return {}; }
  // fn runs on the main loop after another application became frontmost.
  virtual ObserverToken onFrontmostChanged(Observer fn) { return ObserverToken(); }
  virtual void stopObserving(ObserverToken token) {}
  virtual bool openURL(std::string_view url) { return false; }
};

// One of appDir's "Contents/Frameworks/*.framework" carries Chromium's
// resource pack "Resources/chrome_100_percent.pak". An unreadable folder
// has no frameworks.
bool hasChromiumFramework(const std::string& appDir);

// A desktop that knows no applications.
class NoWorkspace final : public Workspace {};

}  // namespace DrovanelPlatform
