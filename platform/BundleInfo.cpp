#include "BundleInfo.h"

#include <cstdlib>
#include <utility>

#include "JsonFile.h"

namespace DrovanelPlatform {

BundleInfo::BundleInfo(std::string resourceDir, std::string program)
    : resourceDir_(std::move(resourceDir)),
      path_(resourceDir_ + "/" + program + ".json"),
      values_(readJsonFile(path_).values) {}

std::optional<std::string> BundleInfo::string(std::string_view key) const {
  return stringValue(values_, key);
}

std::optional<std::string> BundleInfo::versionOnDisk() const {
  return stringValue(readJsonFile(path_).values, "version");
}

std::string resourceDirFromEnvironment() {
  const char* dir = std::getenv("DROVANEL_RESOURCE_DIR");
  if (dir && *dir) return dir;
  return DROVANEL_SHARE_DIR;
}

}  // namespace DrovanelPlatform
