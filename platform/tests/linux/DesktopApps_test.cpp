/*
 * Builds small XDG data trees in a temporary folder and asks DesktopApps for the location, name
 * and icon of applications in them. Tree writes the entries and icons and returns their paths,
 * which serve as the expected answers. The last test covers how XdgDataDirs takes its folders and
 * locale from the environment.
 */
#include "linux/DesktopApps.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>

#include "../ScopedEnv.h"
#include "drovanel/testing/temp_dir.h"

namespace DrovanelPlatform {
namespace {

namespace fs = std::filesystem;
using drovanel_testing::TempDir;
using drovanel_testing::write_file;

// $XDG_DATA_HOME and two $XDG_DATA_DIRS in one temporary folder.
struct Tree {
  TempDir root;
  fs::path home = fs::path(root.path()) / "home";
  fs::path first = fs::path(root.path()) / "local";
  fs::path second = fs::path(root.path()) / "usr";
  // Must stay below the three paths, as members are initialised in the order of their declaration.
  // The search order is home, first, second.
  DesktopApps apps{XdgDataDirs{home, {first, second}, "ko_KR.UTF-8"}};

  static fs::path put(const fs::path& p, const std::string& text) {
    fs::create_directories(p.parent_path());
    write_file(p.string(), text);
    return p;
  }
  // Adds the group header, so text holds just the keys.
  fs::path entry(const fs::path& base, const std::string& id, const std::string& text) const {
    return put(base / "applications" / (id + ".desktop"), "[Desktop Entry]\n" + text);
  }
  fs::path icon(const fs::path& base, const std::string& rel) const {
    // The eight signature bytes of a PNG are enough for an icon to be accepted.
    return put(base / rel, "\x89PNG\r\n\x1a\n");
  }
};

TEST(DesktopApps, EntriesAreFoundInTheDataFoldersInOrder) {
  Tree t;
  // The same id sits in both system folders; the one in first must win.
  t.entry(t.second, "org.example.Both", "Name=System\n");
  const fs::path mine = t.entry(t.first, "org.example.Both", "Name=Mine\nName[ko]=내 것\n");
  const fs::path only = t.entry(t.second, "org.example.Only", "Name=Only\nName[en]=Only EN\n");
  const fs::path plain = Tree::put(t.home / "applications" / "plain.desktop", "no group here");
  // The padding alone has the maximum size, so with the header the file is over it. It is passed
  // over, and the search goes on to the small entry in second.
  Tree::put(t.first / "applications" / "big.desktop",
            "[Desktop Entry]\nName=Big\n" + std::string(DesktopEntry::maxFileSize, '#'));
  const fs::path big = t.entry(t.second, "big", "Name=Small\n");
  Tree::put(t.home / "applications" / "x.desktop", "[Desktop Entry]\nName=Escaped\n");

  struct Case {
    std::string id;
    std::optional<std::string> location;
    std::optional<std::string> name;
  };
  // An id works with or without its .desktop suffix. The plain file has a location but no name, as
  // it holds no entry group. Ids with a slash, a leading dot or a NUL byte, and the empty id, find
  // nothing.
  const Case cases[] = {
      {"org.example.Both", mine.string(), "내 것"},
      {"org.example.Both.desktop", mine.string(), "내 것"},
      {"org.example.Only", only.string(), "Only"},
      {"plain", plain.string(), std::nullopt},
      {"big", big.string(), "Small"},
      {"org.example.Missing", std::nullopt, std::nullopt},
      {"../home/applications/x", std::nullopt, std::nullopt},
      {"applications/x", std::nullopt, std::nullopt},
      {".hidden", std::nullopt, std::nullopt},
      {"", std::nullopt, std::nullopt},
      {std::string("x\0y", 3), std::nullopt, std::nullopt},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(t.apps.applicationLocation(c.id), c.location) << c.id;
    EXPECT_EQ(t.apps.applicationName(c.id), c.name) << c.id;
  }
}

TEST(DesktopApps, IconsArePNGFilesNamedOrFoundInTheTheme) {
  Tree t;
  // The upper-case extension counts as PNG too.
  const fs::path absolute = t.icon(t.root.path(), "art/app.PNG");
  // Size goes before folder order: 64x64 in second beats 48x48 and 256x256 in first.
  const fs::path at64 = t.icon(t.second, "icons/hicolor/64x64/apps/sixty.png");
  t.icon(t.first, "icons/hicolor/48x48/apps/sixty.png");
  t.icon(t.first, "icons/hicolor/256x256/apps/sixty.png");
  // Without a 64x64 icon the nearest larger one is taken, so 128 beats both 256 and 16.
  const fs::path at128 = t.icon(t.second, "icons/hicolor/128x128/apps/larger.png");
  t.icon(t.first, "icons/hicolor/256x256/apps/larger.png");
  t.icon(t.first, "icons/hicolor/16x16/apps/larger.png");
  // With smaller ones alone, the largest of them is taken: 48 rather than 16.
  const fs::path at48 = t.icon(t.first, "icons/hicolor/48x48/apps/smaller.png");
  t.icon(t.first, "icons/hicolor/16x16/apps/smaller.png");
  // The pixmaps folder serves a name that the theme lacks.
  const fs::path pixmap = t.icon(t.second, "pixmaps/old.png");
  // Both vector files carry PNG bytes as well, so it is their name that rules them out.
  t.icon(t.first, "icons/hicolor/scalable/apps/vector.svg");
  t.icon(t.first, "pixmaps/vector.svg");
  // One byte over the limit in the preferred size; the lookup must move on to the 32x32 icon
  // instead of giving up.
  Tree::put(t.first / "icons/hicolor/64x64/apps/huge.png",
            std::string(DesktopApps::maxIconSize + 1, 'x'));
  const fs::path hugeNext = t.icon(t.second, "icons/hicolor/32x32/apps/huge.png");
  t.icon(t.root.path(), "art/picture.svg");

  // An absolute path is used as it is if it names an existing PNG; a relative path with a slash
  // gives no icon.
  const std::pair<std::string, std::optional<std::string>> cases[] = {
      {"Icon=" + absolute.string(), absolute.string()},
      {"Icon=sixty", at64.string()},
      {"Icon=sixty.png", at64.string()},
      {"Icon=larger", at128.string()},
      {"Icon=smaller", at48.string()},
      {"Icon=old", pixmap.string()},
      {"Icon=vector", std::nullopt},
      {"Icon=huge", hugeNext.string()},
      {"Icon=" + t.root.path() + "/art/picture.svg", std::nullopt},
      {"Icon=" + t.root.path() + "/art/missing.png", std::nullopt},
      {"Icon=art/app.PNG", std::nullopt},
      {"Icon=..", std::nullopt},
      {"Icon=", std::nullopt},
      {"Name=No icon", std::nullopt},
  };
  int n = 0;
  for (const auto& [line, want] : cases) {
    // A fresh id for each case, app0, app1 and so on, keeps the entries apart.
    const std::string id = "app" + std::to_string(n++);
    t.entry(t.home, id, line + "\n");
    EXPECT_EQ(t.apps.applicationIconPNG(id), want) << line;
  }
  EXPECT_EQ(t.apps.applicationIconPNG("org.example.Missing"), std::nullopt);
}

TEST(DesktopApps, FoldersAndLocaleFromTheEnvironment) {
  using DrovanelPlatformTest::ScopedEnv;
  {
    ScopedEnv home("HOME", "/home/u");
    ScopedEnv data("XDG_DATA_HOME", "/data");
    // Relative and empty parts are dropped, which leaves /a and /b/ in their order.
    ScopedEnv dirs("XDG_DATA_DIRS", "/a:relative::/b/");
    // LC_ALL would outrank the other two, so it is kept out; LC_MESSAGES then goes before LANG.
    ScopedEnv all("LC_ALL", nullptr);
    ScopedEnv messages("LC_MESSAGES", "ko_KR.UTF-8");
    ScopedEnv lang("LANG", "en_US.UTF-8");
    const XdgDataDirs d = XdgDataDirs::fromEnvironment();
    EXPECT_EQ(d.home, fs::path("/data"));
    EXPECT_EQ(d.dirs, (std::vector<fs::path>{"/a", "/b/"}));
    EXPECT_EQ(d.locale, "ko_KR.UTF-8");
  }
  {
    ScopedEnv home("HOME", "/home/u");
    // A relative XDG_DATA_HOME counts as unset and falls back to .local/share under HOME, just as
    // the missing XDG_DATA_DIRS falls back to the two standard folders.
    ScopedEnv data("XDG_DATA_HOME", "rel");
    ScopedEnv dirs("XDG_DATA_DIRS", nullptr);
    const XdgDataDirs d = XdgDataDirs::fromEnvironment();
    EXPECT_EQ(d.home, fs::path("/home/u/.local/share"));
    EXPECT_EQ(d.dirs, (std::vector<fs::path>{"/usr/local/share/", "/usr/share/"}));
  }
}

}  // namespace
}  // namespace DrovanelPlatform
