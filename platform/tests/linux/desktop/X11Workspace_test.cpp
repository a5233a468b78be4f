#include "linux/desktop/X11Workspace.h"

#include <gtest/gtest.h>

#include "GtkClient.h"
#include "drovanel/testing/temp_dir.h"
// Xlib last: its macros clash with gtest.
#include <X11/Xatom.h>
#include <X11/Xlib.h>

namespace DrovanelPlatform {
namespace {

using DrovanelPlatformTest::pumpUntil;
using DrovanelPlatformTest::run;

TEST(X11Workspace, FrontmostAppFromTheFocusAndTheActiveWindow) {
  SystemClock clock;
  GLibLoop loop(clock);
  X11Workspace workspace(loop.context());
  EXPECT_EQ(workspace.frontmostApp(), std::nullopt);
  int notices = 0;
  workspace.onFrontmostChanged([&] { ++notices; });

  DrovanelPlatformTest::GtkClient client;
  ASSERT_TRUE(client.start(loop));
  const int pid = client.child->pid;
  // No window manager: the input focus names the app.
  run("xdotool windowfocus --sync " + client.window);
  auto front = workspace.frontmostApp();
  ASSERT_TRUE(front);
  EXPECT_EQ(front->pid, pid);
  EXPECT_EQ(front->bundleID, "Platform_gtk_client");  // WM_CLASS without a cgroup ID
  EXPECT_EQ(workspace.appByPid(pid), front);
  EXPECT_EQ(workspace.appsByID("Platform_gtk_client"), std::vector<RunningApp>{*front});
  EXPECT_TRUE(workspace.appsByID("org.example.None").empty());
  EXPECT_EQ(workspace.appByPid(-1), std::nullopt);

  // A window manager's active window wins, and its changes are told.
  Display* d = XOpenDisplay(nullptr);
  ASSERT_TRUE(d);
  auto setActive = [&](unsigned long w) {
    XChangeProperty(d, DefaultRootWindow(d), XInternAtom(d, "_NET_ACTIVE_WINDOW", False), XA_WINDOW,
                    32, PropModeReplace, reinterpret_cast<unsigned char*>(&w), 1);
    XFlush(d);
  };
  setActive(DefaultRootWindow(d));  // a window of no process
  pumpUntil(loop, [&] { return workspace.frontmostApp() == std::nullopt; });
  EXPECT_EQ(workspace.frontmostApp(), std::nullopt);
  for (unsigned long w : {std::stoul(client.window), DefaultRootWindow(d)}) {
    int before = notices;
    setActive(w);
    EXPECT_TRUE(pumpUntil(loop, [&] { return notices > before; })) << w;
  }
  setActive(std::stoul(client.window));
  EXPECT_TRUE(pumpUntil(loop, [&] { return workspace.frontmostApp().has_value(); }));
  EXPECT_EQ(workspace.frontmostApp()->pid, pid);
  XCloseDisplay(d);
  EXPECT_FALSE(workspace.openURL("--help"));
}

TEST(X11Workspace, InstalledAppsComeFromTheDesktopEntries) {
  SystemClock clock;
  GLibLoop loop(clock);
  drovanel_testing::TempDir data;
  std::filesystem::create_directories(data / "applications");
  drovanel_testing::write_file(data / "applications/org.example.App.desktop",
                               "[Desktop Entry]\nName=App\nIcon=" + data / "app.png\n");
  drovanel_testing::write_file(data / "app.png", "\x89PNG");
  X11Workspace workspace(loop.context(), "/proc", XdgDataDirs{data.path(), {}, "C"});
  EXPECT_EQ(workspace.applicationLocation("org.example.App"),
            data / "applications/org.example.App.desktop");
  EXPECT_EQ(workspace.applicationName("org.example.App"), "App");
  EXPECT_EQ(workspace.applicationIconPNG("org.example.App"), data / "app.png");
  EXPECT_EQ(workspace.applicationName("org.example.None"), std::nullopt);
}

}  // namespace
}  // namespace DrovanelPlatform
