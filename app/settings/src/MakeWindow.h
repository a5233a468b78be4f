#pragma once
// The companion's own windows (settings, onboarding): a host window fixed
// to the root view's size, titled, centred, on K3.pageNS, hidden on close
// and not shown.
#include <memory>
#include <string>

#include "host_x11/X11Host.h"

namespace Drovanel {

std::unique_ptr<DrovanelUI::X11Window> makeWindow(
    DrovanelUI::X11Display& display, DrovanelUI::TextEngine& text, std::string title,
    DrovanelUI::Size size, DrovanelUI::Body body,
    DrovanelUI::Appearance appearance = DrovanelUI::Appearance::light);

}  // namespace Drovanel
