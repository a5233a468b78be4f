#pragma once
// A settings model over the kit's real store and engine on a temporary data
// directory, with a fake login item and workspace.
#include <memory>
#include <optional>
#include <string>

#include "BundleInfo.h"
#include "DrovEngine.h"
#include "SettingsModel.h"
#include "SettingsStore.h"
#include "drovanel/testing/temp_dir.h"
#include "fake/FakeLoginItem.h"
#include "fake/FakeWorkspace.h"

namespace Drovanel {

struct SettingsFixture {
  drovanel_testing::TempDir dir;
  DrovanelKit::SettingsStore store{dir.path()};
  DrovanelKit::DrovEngine engine{std::filesystem::path(dir.path())};
  DrovanelPlatform::FakeLoginItem loginItem;
  DrovanelPlatform::FakeWorkspace workspace;
  DrovanelPlatform::BundleInfo bundle{dir.path(), "drovanel"};
  std::optional<CurrentApp> current;
  SettingsModel model{store, engine, [this] { return current; },
                      SettingsServices{loginItem, workspace, bundle}};

  std::string file(const std::string& name) const {
    return drovanel_testing::read_file(dir / name);
  }
};

}  // namespace Drovanel
