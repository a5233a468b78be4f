#include "linux/LinuxFiles.h"

#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>

#include "BundleInfo.h"

namespace DrovanelPlatform {

namespace fs = std::filesystem;

bool LinuxFiles::exists(const fs::path& path) {
  std::error_code ec;
  return fs::symlink_status(path, ec).type() != fs::file_type::not_found && !ec;
}

bool LinuxFiles::createDirectories(const fs::path& path) {
  std::error_code ec;
  fs::create_directories(path, ec);
  return !ec && fs::is_directory(path, ec);
}

bool LinuxFiles::removeTree(const fs::path& path) {
  std::error_code ec;
  fs::remove_all(path, ec);
  return !ec && !exists(path);
}

bool LinuxFiles::copyTree(const fs::path& from, const fs::path& to) {
  std::error_code ec;
  if (!fs::is_directory(from, ec)) return false;
  fs::copy(from, to, fs::copy_options::recursive | fs::copy_options::copy_symlinks, ec);
  return !ec;
}

bool LinuxFiles::exchange(const fs::path& a, const fs::path& b) {
  return ::renameat2(AT_FDCWD, a.c_str(), AT_FDCWD, b.c_str(), RENAME_EXCHANGE) == 0;
}

bool LinuxFiles::moveNoReplace(const fs::path& from, const fs::path& to) {
  return ::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0;
}

std::optional<double> LinuxFiles::changeTime(const fs::path& path) {
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0) return std::nullopt;
  return static_cast<double>(st.st_ctim.tv_sec) + st.st_ctim.tv_nsec / 1e9;
}

std::optional<std::string> LinuxFiles::imeVersion(const fs::path& folder) {
  return BundleInfo(folder.string(), "drovanel-ime").version();
}

}  // namespace DrovanelPlatform
