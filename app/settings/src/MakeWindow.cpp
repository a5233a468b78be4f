#include "MakeWindow.h"

#include "design/Tokens.h"

namespace Drovanel {

std::unique_ptr<DrovanelUI::X11Window> makeWindow(DrovanelUI::X11Display& display,
                                                  DrovanelUI::TextEngine& text, std::string title,
                                                  DrovanelUI::Size size, DrovanelUI::Body body,
                                                  DrovanelUI::Appearance appearance) {
  DrovanelUI::WindowOptions options{.title = std::move(title),
                                    .size = size,
                                    .background = K3::pageNS(),
                                    .appearance = appearance};
  // The host centres the window and only unmaps it on close; its owner
  // shows it.
  return std::make_unique<DrovanelUI::X11Window>(display, text, std::move(options),
                                                 std::move(body));
}

}  // namespace Drovanel
