/*
 * Checks how an application folder is recognised as Chromium by the files inside it, first
 * directly on folders, then through a workspace that finds the folder by application id.
 */
#include "Workspace.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "drovanel/testing/temp_dir.h"
#include "fake/FakeWorkspace.h"

namespace DrovanelPlatform {
namespace {

namespace fs = std::filesystem;

void makeFile(const std::string& path) {
  fs::create_directories(fs::path(path).parent_path());
  drovanel_testing::write_file(path, "x");
}

TEST(Workspace, FindsChromiumsResourcePackInAFrameworkOnly) {
  drovanel_testing::TempDir dir;
  const std::string chrome = dir / "Chrome.app";
  // A second framework without the wanted pack: one matching framework among several is enough.
  makeFile(chrome + "/Contents/Frameworks/Other.framework/Resources/x.pak");
  makeFile(chrome +
           "/Contents/Frameworks/Chrome Framework.framework/Resources/chrome_100_percent.pak");
  // This one has the right pack in a folder without the .framework ending, and the editor below
  // has a framework with another pack. Either alone must not match.
  const std::string notAFramework = dir / "Plain.app";
  makeFile(notAFramework + "/Contents/Frameworks/Lib/Resources/chrome_100_percent.pak");
  const std::string editor = dir / "Editor.app";
  makeFile(editor + "/Contents/Frameworks/Editor.framework/Resources/other.pak");

  EXPECT_TRUE(hasChromiumFramework(chrome));
  EXPECT_FALSE(hasChromiumFramework(notAFramework));
  EXPECT_FALSE(hasChromiumFramework(editor));
  // A folder that does not exist answers false.
  EXPECT_FALSE(hasChromiumFramework(dir / "Missing.app"));
}

TEST(Workspace, AnUnknownApplicationIsNotChromium) {
  drovanel_testing::TempDir dir;
  makeFile(dir / "C.app/Contents/Frameworks/C.framework/Resources/chrome_100_percent.pak");
  FakeWorkspace ws;
  ws.setApplicationDir("com.google.Chrome", dir / "C.app");
  EXPECT_TRUE(ws.isChromium("com.google.Chrome"));
  EXPECT_FALSE(ws.isChromium("org.example.editor"));
  EXPECT_FALSE(NoWorkspace().isChromium("com.google.Chrome"));
}

}  // namespace
}  // namespace DrovanelPlatform
