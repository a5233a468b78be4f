/*
 * Checks a login item kept as one desktop entry file under a config folder, with a temporary
 * folder standing in for the user's. The file itself is the state: registerItem() writes it,
 * unregisterItem() removes it, and status() has to follow changes made to it by others. Programs
 * that an entry could not start must be refused before a file appears.
 */
#include "linux/XdgAutostart.h"

#include <sys/stat.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "drovanel/testing/temp_dir.h"
#include "linux/DesktopEntry.h"

namespace DrovanelPlatform {
namespace {

namespace fs = std::filesystem;
using drovanel_testing::read_file;
using drovanel_testing::TempDir;
using drovanel_testing::write_file;

TEST(XdgAutostart, RegistersAnEntryThatStartsTheCompanion) {
  TempDir config;
  // The space makes the quotes in Exec necessary: without them the line would name the program
  // /opt/Drovanel with 1.0/bin/drovanel as its argument.
  const std::string program = "/opt/Drovanel 1.0/bin/drovanel";
  XdgAutostart item(config.path(), program);
  EXPECT_EQ(item.path(), fs::path(config.path()) / "autostart" / "drovanel.desktop");
  EXPECT_EQ(item.status(), LoginItem::notRegistered);
  EXPECT_TRUE(item.unregisterItem()) << "nothing to remove is no failure";

  ASSERT_TRUE(item.registerItem());
  EXPECT_EQ(item.status(), LoginItem::enabled);
  const std::optional<DesktopEntry::Entry> e = DesktopEntry::parse(read_file(item.path()));
  ASSERT_TRUE(e);
  EXPECT_EQ(e->value("Type"), "Application");
  EXPECT_EQ(e->value("Exec"), "\"" + program + "\"");
  EXPECT_FALSE(e->isTrue("Hidden"));
  struct stat st {};
  ASSERT_EQ(::stat(item.path().c_str(), &st), 0);
  // Read and write for the owner, nothing for group and others.
  EXPECT_EQ(st.st_mode & 0777, 0600u);
  // No temporary file is left beside it.
  EXPECT_EQ(std::distance(fs::directory_iterator(item.path().parent_path()), {}), 1);

  ASSERT_TRUE(item.unregisterItem());
  EXPECT_FALSE(fs::exists(item.path()));
  EXPECT_EQ(item.status(), LoginItem::notRegistered);
}

TEST(XdgAutostart, StatusFollowsTheFileAsTheDesktopLeftIt) {
  struct Case {
    const char* name;
    std::optional<std::string> text;  // none: a folder in the file's place
    LoginItem::Status want;
  };
  // Of the files, only the one with Hidden=true turns the item off; even text that is no entry
  // counts as enabled.
  const Case cases[] = {
      {"hidden by the desktop", "[Desktop Entry]\nExec=x\nHidden=true\n", LoginItem::notRegistered},
      {"shown again", "[Desktop Entry]\nExec=x\nHidden=false\n", LoginItem::enabled},
      {"not an entry", "garbage", LoginItem::enabled},
      {"a folder", std::nullopt, LoginItem::notRegistered},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir config;
    XdgAutostart item(config.path(), "/usr/bin/drovanel");
    fs::create_directories(item.path().parent_path());
    if (c.text) {
      write_file(item.path(), *c.text);
    } else {
      // A child keeps the folder from being empty, so neither rename(2) over it nor rmdir(2) can
      // succeed, and both calls below must report failure.
      fs::create_directories(item.path() / "inside");
    }
    EXPECT_EQ(item.status(), c.want);
    if (!c.text) {
      EXPECT_FALSE(item.registerItem());
      EXPECT_FALSE(item.unregisterItem());
      continue;
    }
    // Registering again replaces a hidden entry with a shown one.
    ASSERT_TRUE(item.registerItem());
    EXPECT_EQ(item.status(), LoginItem::enabled);
  }
}

TEST(XdgAutostart, RefusesAProgramNoEntryCanStart) {
  TempDir config;
  // No program, a path that depends on the working directory, and a newline that would end the
  // Exec line early.
  for (const char* program : {"", "bin/drovanel", "/usr/bin/dro\nvanel"}) {
    XdgAutostart item(config.path(), program);
    EXPECT_FALSE(item.registerItem()) << program;
    EXPECT_FALSE(fs::exists(item.path()));
  }
}

}  // namespace
}  // namespace DrovanelPlatform
