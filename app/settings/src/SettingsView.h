#pragma once
// The root view of the settings window: the header, three tabs and the
// selected tab's page in a scroller, on a fixed 480 × 680 frame. It keeps
// the model fresh: a reload each time the window comes on screen, the
// login item re-read whenever the companion becomes active.
#include <functional>

#include "GeneralPane.h"
#include "SettingsModel.h"
#include "core/Geometry.h"
#include "core/Host.h"
#include "core/View.h"
#include "host_x11/X11Host.h"

namespace Drovanel {

class SettingsView {
 public:
  static constexpr DrovanelUI::Size size{480, 680};

  // f18: the F18 bridge as the general pane shows it. tabBox: the selected
  // tab; none gives the view a box of its own (tab 0 at first), kept as long
  // as the host builds the view.
  SettingsView(SettingsModel& model, F18State& f18, Box<int>* tabBox = nullptr);

  // Tab 0 shows the general page, 1 the words page, any other the apps
  // page; a page's own state starts afresh each time its tab is chosen.
  DrovanelUI::View body(DrovanelUI::BuildContext& ctx) const;

  // Reloads the model when window comes on screen and re-reads the login
  // item when any window of display takes the focus (after what the display
  // already did on it).
  void attach(DrovanelUI::X11Window& window, DrovanelUI::X11Display& display) const;

 private:
  SettingsModel& model_;
  F18State& f18_;
  Box<int>* tabBox_;
};

}  // namespace Drovanel
