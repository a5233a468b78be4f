/*
 * Tells whether an application is built on Chromium by looking for a resource file inside its
 * bundled frameworks.
 */
#include "Workspace.h"

#include <filesystem>
#include <system_error>

namespace DrovanelPlatform {

namespace fs = std::filesystem;

bool Workspace::isChromium(std::string_view bundleID) const {
  const std::optional<std::string> dir = applicationDir(bundleID);
  // An unknown application counts as not Chromium.
  return dir && hasChromiumFramework(*dir);
}

bool hasChromiumFramework(const std::string& appDir) {
  std::error_code ec;
  fs::directory_iterator it(fs::path(appDir) / "Contents" / "Frameworks", ec);
  // A missing Frameworks folder also ends here, without an exception.
  if (ec) return false;
  for (const fs::directory_entry& entry : it) {
    const std::string name = entry.path().filename().string();
    if (!name.ends_with(".framework")) continue;
    if (fs::exists(entry.path() / "Resources" / "chrome_100_percent.pak", ec)) return true;
  }
  return false;
}

}  // namespace DrovanelPlatform
