// Opens the settings window on $DISPLAY over a data directory (the first
// argument, else a fresh temporary one), until the window is closed. For
// looking at the window and taking screenshots of it.
#include <clocale>
#include <cstdio>
#include <filesystem>
#include <string>

#include "SettingsWindowRig.h"
#include "drovanel/testing/temp_dir.h"
#include "linux/GLibLoop.h"
#include "testing/Harness.h"

int main(int argc, char** argv) {
  std::setlocale(LC_ALL, "C.UTF-8");
  std::optional<drovanel_testing::TempDir> temp;
  std::string dir;
  if (argc > 1) {
    dir = argv[1];
  } else {
    temp.emplace();
    dir = temp->path();
  }
  DrovanelPlatform::SystemClock clock;
  GMainContext* context = g_main_context_new();
  int status = 0;
  {
    DrovanelPlatform::GLibLoop loop(clock, context);
    std::unique_ptr<DrovanelUI::X11Display> display = DrovanelUI::X11Display::open(loop);
    if (!display) {
      std::fprintf(stderr, "settings_window: cannot open the display\n");
      status = 1;
    } else {
      Drovanel::SettingsWindowRig rig(*display, DrovanelUI::testTextEngine(), dir);
      rig.window->show();
      rig.window->focus();
      while (rig.window->visible()) g_main_context_iteration(context, TRUE);
    }
  }
  g_main_context_unref(context);
  return status;
}
