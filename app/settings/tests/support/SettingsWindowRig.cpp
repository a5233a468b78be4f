/*
 * Puts the real window over the rig's model and fakes. A new SettingsView serves each build, and
 * attach needs the finished window. The window is the rig's last member, so it goes before the
 * model its body uses.
 */
#include "SettingsWindowRig.h"

#include "MakeWindow.h"
#include "SettingsView.h"

namespace Drovanel {

SettingsWindowRig::SettingsWindowRig(DrovanelUI::X11Display& display, DrovanelUI::TextEngine& text,
                                     const std::string& dataDir)
    : store(dataDir),
      engine(std::filesystem::path(dataDir)),
      bundle(dataDir, "drovanel"),
      model(
          store, engine, [this] { return current; },
          SettingsServices{loginItem, workspace, bundle}) {
  window = makeWindow(
      display, text, "설정", SettingsView::size,
      [this](DrovanelUI::BuildContext& ctx) { return SettingsView(model, f18.f18).body(ctx); });
  SettingsView(model, f18.f18).attach(*window, display);
}

}  // namespace Drovanel
