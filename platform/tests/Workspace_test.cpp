#include "Workspace.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "fake/FakeWorkspace.h"
#include "temp_dir.h"

namespace DrovanelPlatform {
namespace {

namespace fs = std::filesystem;

void makeFile(const std::string& path) {
  fs::create_directories(fs::path(path).parent_path());
  drovanel_test::write_file(path, "x");
}

TEST(Workspace, FindsChromiumsResourcePackInAFrameworkOnly) {
  drovanel_test::TempDir dir;
  const std::string chrome = dir / "Chrome.app";
  makeFile(chrome + "/Contents/Frameworks/Other.framework/Resources/x.pak");
  makeFile(chrome + "/Contents/Frameworks/Chrome Framework.framework/Resources/chrome_100_percent.pak");
  const std::string notAFramework = dir / "Plain.app";
  makeFile(notAFramework + "/Contents/Frameworks/Lib/Resources/chrome_100_percent.pak");
  const std::string editor = dir / "Editor.app";
  makeFile(editor + "/Contents/Frameworks/Editor.framework/Resources/other.pak");

  EXPECT_TRUE(hasChromiumFramework(chrome));
  EXPECT_FALSE(hasChromiumFramework(notAFramework));
  EXPECT_FALSE(hasChromiumFramework(editor));
  EXPECT_FALSE(hasChromiumFramework(dir / "Missing.app"));
}

TEST(Workspace, AnUnknownApplicationIsNotChromium) {
  drovanel_test::TempDir dir;
  makeFile(dir / "C.app/Contents/Frameworks/C.framework/Resources/chrome_100_percent.pak");
  FakeWorkspace ws;
  ws.setApplicationDir("com.google.Chrome", dir / "C.app");
  EXPECT_TRUE(ws.isChromium("com.google.Chrome"));
  EXPECT_FALSE(ws.isChromium("org.example.editor"));
  EXPECT_FALSE(NoWorkspace().isChromium("com.google.Chrome"));
}

}  // namespace
}  // namespace DrovanelPlatform
