#pragma once
// The F18 bridge on the platform's fakes, and the state the general pane
// observes of it; the settings it would open are recorded.
#include <string>
#include <vector>

#include "AX.h"
#include "F18Bridge.h"
#include "GeneralPane.h"
#include "fake/FakeAccessibility.h"
#include "fake/FakeEventSystem.h"
#include "fake/FakeInputSources.h"
#include "fake/FakeSystemShortcuts.h"

namespace Drovanel {

struct F18Fakes {
  explicit F18Fakes(DrovanelPlatform::Workspace& workspace) : ax{access, workspace, sources} {}

  DrovanelPlatform::FakeEventSystem events;
  DrovanelPlatform::FakeAccessibility access;
  DrovanelPlatform::FakeInputSources sources;
  DrovanelPlatform::FakeSystemShortcuts shortcuts;
  AX ax;
  F18Bridge bridge{{events, ax, shortcuts, [] { return true; }}};
  std::vector<std::string> opened;
  F18State f18{bridge,
               {[this] { opened.push_back("accessibility"); },
                [this] { opened.push_back("input sources"); }}};
};

}  // namespace Drovanel
