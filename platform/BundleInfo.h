#pragma once
// What a program knows about its own build, from the file <program>.json
// in its resource folder (share/drovanel), which the build writes:
// "identifier", "version" (the build, new with every build),
// "shortVersion" (the release) and strings of the program's own.
#include <optional>
#include <string>
#include <string_view>

#include "PlainValue.h"

namespace DrovanelPlatform {

class BundleInfo {
 public:
  // Reads the file once; a missing or malformed file, or a key of another
  // kind, leaves that value absent.
  BundleInfo(std::string resourceDir, std::string program);

  std::optional<std::string> identifier() const { return string("identifier"); }
  std::optional<std::string> version() const { return string("version"); }
  std::optional<std::string> shortVersion() const { return string("shortVersion"); }
  std::optional<std::string> string(std::string_view key) const;

  const std::string& resourceDir() const { return resourceDir_; }
  const std::string& path() const { return path_; }
  // The version in the file as it is on disk now, which differs from
  // version() once a newer build has been installed over the running one.
  std::optional<std::string> versionOnDisk() const;

 private:
  std::string resourceDir_;
  std::string path_;
  PlainMap values_;
};

// DROVANEL_RESOURCE_DIR when set and not empty, else the installed
// share/drovanel.
std::string resourceDirFromEnvironment();

}  // namespace DrovanelPlatform
