#pragma once
// The installed applications as the desktop knows them: the desktop entry
// <id>.desktop in the data folders' "applications", its localised name,
// and its icon as a PNG file, named outright or looked up in the hicolor
// theme and in "pixmaps".
#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "Workspace.h"
#include "linux/DesktopEntry.h"

namespace DrovanelPlatform {

struct XdgDataDirs {
  std::filesystem::path home;               // searched first
  std::vector<std::filesystem::path> dirs;  // then these, in order
  std::string locale;                       // of the names, "ko_KR.UTF-8"

  // $XDG_DATA_HOME (else ~/.local/share), $XDG_DATA_DIRS (else
  // /usr/local/share and /usr/share), relative paths passed over; the
  // locale from LC_ALL, LC_MESSAGES or LANG.
  static XdgDataDirs fromEnvironment();
};

class DesktopApps final : public Workspace {
 public:
  // The largest icon file taken; a larger one is passed over.
  static constexpr std::size_t maxIconSize = 4u << 20;

  explicit DesktopApps(XdgDataDirs dirs) : dirs_(std::move(dirs)) {}

  // An identifier holding "/" or starting with "." names no application.
  std::optional<std::string> applicationLocation(std::string_view bundleID) const override;
  std::optional<std::string> applicationName(std::string_view bundleID) const override;
  std::optional<std::string> applicationIconPNG(std::string_view bundleID) const override;

 private:
  struct Found {
    std::filesystem::path path;
    DesktopEntry::Entry entry;
  };
  std::optional<Found> find(std::string_view bundleID) const;
  std::optional<std::string> iconByName(std::string_view name) const;
  std::vector<std::filesystem::path> bases() const;

  XdgDataDirs dirs_;
};

}  // namespace DrovanelPlatform
