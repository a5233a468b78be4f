#pragma once
// The login item as the XDG autostart entry drovanel.desktop: registered
// while the file is there and not hidden (the desktop's startup settings
// hide it with Hidden=true). Other statuses are never reported here.
#include <filesystem>
#include <optional>
#include <string>

#include "LoginItem.h"

namespace DrovanelPlatform {

class XdgAutostart final : public LoginItem {
 public:
  // configHome is the folder holding "autostart" (configHomeFromEnvironment
  // in the companion); program the absolute path of the companion that the
  // session starts.
  XdgAutostart(std::filesystem::path configHome, std::string program);

  const std::filesystem::path& path() const { return path_; }
  Status status() const override;
  // Writes the entry atomically; false for a relative program path or one
  // that no Exec value can carry, or when the file cannot be written.
  bool registerItem() override;
  // Removes the entry; true when it is gone.
  bool unregisterItem() override;

  // The entry's text for program; none when it cannot be expressed.
  static std::optional<std::string> entryText(const std::string& program);

 private:
  std::filesystem::path path_;
  std::string program_;
};

}  // namespace DrovanelPlatform
