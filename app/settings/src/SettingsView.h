#pragma once
// The root view of the settings window: the header, three tabs and the
// selected tab's page in a scroller, on a fixed 480 × 680 frame. It keeps
// the model fresh: a reload each time the window comes on screen, the
// login item re-read whenever the companion becomes active.
#include <functional>

#include "SettingsModel.h"
#include "core/Geometry.h"
#include "core/Host.h"
#include "core/View.h"
#include "host_x11/X11Host.h"

namespace Drovanel {

class SettingsView {
 public:
  static constexpr DrovanelUI::Size size{480, 680};
  static constexpr const char* tabKey = "SettingsView.tab";

  // tabBox gives the initial tab, read once when a host first builds the
  // view; the tab then lives as long as the host.
  explicit SettingsView(
      SettingsModel& model, std::function<int()> tabBox = [] { return 0; });

  // Tab 0 shows the general page, 1 the words page, any other the apps
  // page; a page's own state starts afresh each time its tab is chosen.
  DrovanelUI::View body(DrovanelUI::BuildContext& ctx) const;

  // Reloads the model when window comes on screen and re-reads the login
  // item when any window of display takes the focus (after what the display
  // already did on it).
  void attach(DrovanelUI::X11Window& window, DrovanelUI::X11Display& display) const;

 private:
  SettingsModel& model_;
  std::function<int()> tabBox_;
};

}  // namespace Drovanel
