#pragma once
// The real settings window, made by makeWindow, over the kit's store and
// engine on a data directory, with a fake login item, workspace and F18
// bridge.
#include <memory>
#include <optional>
#include <string>

#include "BundleInfo.h"
#include "DrovEngine.h"
#include "F18Fakes.h"
#include "SettingsModel.h"
#include "SettingsStore.h"
#include "fake/FakeLoginItem.h"
#include "fake/FakeWorkspace.h"
#include "host_x11/X11Host.h"

namespace Drovanel {

struct SettingsWindowRig {
  SettingsWindowRig(DrovanelUI::X11Display& display, DrovanelUI::TextEngine& text,
                    const std::string& dataDir);

  DrovanelKit::SettingsStore store;
  DrovanelKit::DrovEngine engine;
  DrovanelPlatform::FakeLoginItem loginItem;
  DrovanelPlatform::FakeWorkspace workspace;
  DrovanelPlatform::BundleInfo bundle;
  std::optional<CurrentApp> current;
  SettingsModel model;
  F18Fakes f18{workspace};
  std::unique_ptr<DrovanelUI::X11Window> window;
};

}  // namespace Drovanel
