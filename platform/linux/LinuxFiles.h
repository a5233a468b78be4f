#pragma once
// Files on the local file system; the exchange is renameat2's.
#include "Files.h"

namespace DrovanelPlatform {

class LinuxFiles final : public Files {
 public:
  bool exists(const std::filesystem::path& path) override;
  bool createDirectories(const std::filesystem::path& path) override;
  bool removeTree(const std::filesystem::path& path) override;
  bool copyTree(const std::filesystem::path& from, const std::filesystem::path& to) override;
  bool exchange(const std::filesystem::path& a, const std::filesystem::path& b) override;
  bool moveNoReplace(const std::filesystem::path& from, const std::filesystem::path& to) override;
  std::optional<double> changeTime(const std::filesystem::path& path) override;
  // Linux keeps no download marks.
  bool stripQuarantine(const std::filesystem::path& path) override { return true; }
  // "version" of drovanel-ime.json in the folder.
  std::optional<std::string> imeVersion(const std::filesystem::path& folder) override;
};

}  // namespace DrovanelPlatform
