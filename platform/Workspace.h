#pragma once
// What the desktop knows about installed applications.
#include <optional>
#include <string>
#include <string_view>

namespace DrovanelPlatform {

class Workspace {
 public:
  virtual ~Workspace() = default;
  // The folder of the application with this identifier; none when unknown.
  virtual std::optional<std::string> applicationDir(std::string_view bundleID) const = 0;
  // The application is built on Chromium; by default its folder's test.
  virtual bool isChromium(std::string_view bundleID) const;
};

// One of appDir's "Contents/Frameworks/*.framework" carries Chromium's
// resource pack "Resources/chrome_100_percent.pak". An unreadable folder
// has no frameworks.
bool hasChromiumFramework(const std::string& appDir);

// A desktop that knows no application folders.
class NoWorkspace final : public Workspace {
 public:
  std::optional<std::string> applicationDir(std::string_view) const override {
    return std::nullopt;
  }
};

}  // namespace DrovanelPlatform
