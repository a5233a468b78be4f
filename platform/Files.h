#pragma once
// File-tree operations of the installer.
#include <filesystem>
#include <optional>
#include <string>

namespace DrovanelPlatform {

class Files {
 public:
  virtual ~Files() = default;
  virtual bool exists(const std::filesystem::path& path) = 0;
  virtual bool createDirectories(const std::filesystem::path& path) = 0;
  // True when nothing is left at path.
  virtual bool removeTree(const std::filesystem::path& path) = 0;
  virtual bool copyTree(const std::filesystem::path& from, const std::filesystem::path& to) = 0;
  // Swaps two existing entries in one step.
  virtual bool exchange(const std::filesystem::path& a, const std::filesystem::path& b) = 0;
  // Renames from to to, failing when to exists.
  virtual bool moveNoReplace(const std::filesystem::path& from,
                             const std::filesystem::path& to) = 0;
  // Status-change time in seconds.
  virtual std::optional<double> changeTime(const std::filesystem::path& path) = 0;
  // Clears download marks from every file of the tree.
  virtual bool stripQuarantine(const std::filesystem::path& path) = 0;
  // The build in the input method's info file inside the folder.
  virtual std::optional<std::string> imeVersion(const std::filesystem::path& folder) = 0;
};

}  // namespace DrovanelPlatform
