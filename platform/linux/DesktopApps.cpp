/*
 * Finds the desktop entry of an application and its icon in the XDG data folders, the user's
 * folder before the system ones. Each query reads the files anew through find, so nothing is
 * cached and a changed installation shows at the next call. Icon names go on to iconByName, which
 * searches the theme folders and then the pixmaps.
 */
#include "linux/DesktopApps.h"

#include <algorithm>
#include <charconv>
#include <cstdlib>
#include <system_error>

#include "drovanel/base/atomic_file.h"

namespace DrovanelPlatform {

namespace fs = std::filesystem;
namespace atomic_file = drovanel_core::base::atomic_file;

namespace {

// The icon size shown (64 px) first, then the larger ones from the
// nearest, then the smaller ones from the nearest.
constexpr int wantedIconSize = 64;

// An unset variable and an empty one look the same to callers, so both lead to the defaults.
std::string env(const char* name) {
  const char* v = std::getenv(name);
  return v ? v : "";
}

// The name becomes one path component: refusing "/" and a leading "." keeps "../x" from leaving
// the folder, and a zero byte would cut the path short in the system call.
bool nameable(std::string_view name) {
  return !name.empty() && name.front() != '.' && name.find('/') == std::string_view::npos &&
         name.find('\0') == std::string_view::npos;
}

bool endsWithPNG(std::string_view s) {
  if (s.size() < 4) return false;
  std::string tail(s.substr(s.size() - 4));
  std::transform(tail.begin(), tail.end(), tail.begin(),
                 [](unsigned char c) { return char(std::tolower(c)); });
  return tail == ".png";
}

// A regular file (links followed) of at most maxIconSize bytes.
bool usableIcon(const fs::path& p) {
  std::error_code ec;
  const fs::file_status st = fs::status(p, ec);
  if (ec || !fs::is_regular_file(st)) return false;
  const std::uintmax_t size = fs::file_size(p, ec);
  return !ec && size <= DesktopApps::maxIconSize;
}

// "48x48" gives 48; anything else none.
std::optional<int> squareSize(std::string_view dir) {
  const std::size_t x = dir.find('x');
  // Both sides of the first "x" must be equal, so "48x32", "48x48@2" and "scalable" give none.
  if (x == std::string_view::npos || dir.substr(0, x) != dir.substr(x + 1)) return std::nullopt;
  int n = 0;
  auto [p, ec] = std::from_chars(dir.data(), dir.data() + x, n);
  if (ec != std::errc() || p != dir.data() + x || n <= 0) return std::nullopt;
  return n;
}

// Sorts 16, 48, 64, 128, 256 into 64, 128, 256, 48, 16: scaling down from a larger icon comes
// before scaling up a smaller one.
bool preferred(int a, int b) {
  const bool aUp = a >= wantedIconSize, bUp = b >= wantedIconSize;
  if (aUp != bUp) return aUp;
  return aUp ? a < b : a > b;
}

}  // namespace

XdgDataDirs XdgDataDirs::fromEnvironment() {
  XdgDataDirs d;
  const std::string home = env("XDG_DATA_HOME");
  // A relative XDG_DATA_HOME counts as unset, and HOME is tried instead.
  if (!home.empty() && home.front() == '/') {
    d.home = home;
  } else if (const std::string h = env("HOME"); !h.empty()) {
    d.home = fs::path(h) / ".local" / "share";
  }
  std::string list = env("XDG_DATA_DIRS");
  if (list.empty()) list = "/usr/local/share/:/usr/share/";
  std::string_view rest = list;
  while (!rest.empty()) {
    const std::size_t colon = rest.find(':');
    // With no colon left, substr takes the whole rest and the next line empties it, which ends the
    // loop. Empty parts, as in "/a::/b", are skipped.
    const std::string_view one = rest.substr(0, colon);
    rest = colon == std::string_view::npos ? std::string_view() : rest.substr(colon + 1);
    if (!one.empty() && one.front() == '/') d.dirs.emplace_back(one);
  }
  // The first one that is not empty decides; the others are not merged in.
  for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
    if (std::string v = env(name); !v.empty()) {
      d.locale = v;
      break;
    }
  }
  return d;
}

std::vector<fs::path> DesktopApps::bases() const {
  std::vector<fs::path> out;
  if (!dirs_.home.empty()) out.push_back(dirs_.home);
  out.insert(out.end(), dirs_.dirs.begin(), dirs_.dirs.end());
  return out;
}

std::optional<DesktopApps::Found> DesktopApps::find(std::string_view bundleID) const {
  if (!nameable(bundleID)) return std::nullopt;
  std::string file(bundleID);
  // "org.example.App" and "org.example.App.desktop" name the same file.
  if (!file.ends_with(".desktop")) file += ".desktop";
  // The first file that can be read wins, even when it lacks a name or an icon; later folders do
  // not fill the gaps.
  for (const fs::path& base : bases()) {
    const fs::path path = base / "applications" / file;
    std::string text;
    // Missing, unreadable and oversized files are passed over.
    if (atomic_file::read(path.string(), text, DesktopEntry::maxFileSize) !=
        atomic_file::Read::Ok) {
      continue;
    }
    // A file without an entry group still installs the application,
    // nameless and without an icon.
    std::optional<DesktopEntry::Entry> entry = DesktopEntry::parse(text);
    return Found{path, entry ? std::move(*entry) : DesktopEntry::Entry()};
  }
  return std::nullopt;
}

std::optional<std::string> DesktopApps::applicationLocation(std::string_view bundleID) const {
  std::optional<Found> f = find(bundleID);
  return f ? std::optional<std::string>(f->path.string()) : std::nullopt;
}

std::optional<std::string> DesktopApps::applicationName(std::string_view bundleID) const {
  std::optional<Found> f = find(bundleID);
  if (!f) return std::nullopt;
  std::optional<std::string> name = f->entry.localized("Name", dirs_.locale);
  return name && !name->empty() ? name : std::nullopt;
}

std::optional<std::string> DesktopApps::applicationIconPNG(std::string_view bundleID) const {
  std::optional<Found> f = find(bundleID);
  if (!f) return std::nullopt;
  const std::optional<std::string> icon = f->entry.value("Icon");
  if (!icon || icon->empty()) return std::nullopt;
  // An absolute path is taken as given or not at all; a bad one does not fall back to a search by
  // name.
  if (icon->front() == '/') {
    if (!endsWithPNG(*icon) || !usableIcon(*icon)) return std::nullopt;
    return icon;
  }
  std::string_view name = *icon;
  // iconByName adds ".png" itself, so "app.png" must become "app" first.
  if (endsWithPNG(name)) name.remove_suffix(4);
  return nameable(name) ? iconByName(name) : std::nullopt;
}

std::optional<std::string> DesktopApps::iconByName(std::string_view name) const {
  const std::vector<fs::path> roots = bases();
  std::vector<int> sizes;
  for (const fs::path& base : roots) {
    std::error_code ec;
    // A missing icon folder sets ec and the loop does not run; an error on the way ends only this
    // folder's listing.
    for (fs::directory_iterator it(base / "icons" / "hicolor", ec), end; !ec && it != end;
         it.increment(ec)) {
      if (std::optional<int> n = squareSize(it->path().filename().string())) sizes.push_back(*n);
    }
  }
  std::sort(sizes.begin(), sizes.end(), preferred);
  // unique drops only neighbours, which the sort has made of equal sizes found under several
  // folders.
  sizes.erase(std::unique(sizes.begin(), sizes.end()), sizes.end());
  const std::string file = std::string(name) + ".png";
  // Size outranks folder: a 64 px icon in the last folder beats a 128 px one in the first. Between
  // folders of the same size the earlier wins.
  for (int n : sizes) {
    const std::string dir = std::to_string(n) + "x" + std::to_string(n);
    for (const fs::path& base : roots) {
      const fs::path p = base / "icons" / "hicolor" / dir / "apps" / file;
      if (usableIcon(p)) return p.string();
    }
  }
  // Icons here have no stated size, so they serve only when no theme folder has the name.
  for (const fs::path& base : roots) {
    const fs::path p = base / "pixmaps" / file;
    if (usableIcon(p)) return p.string();
  }
  return std::nullopt;
}

}  // namespace DrovanelPlatform
