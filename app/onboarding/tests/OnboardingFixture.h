#pragma once
// The services onboarding calls, over fakes on a virtual clock: the
// permission is the fake input method source's enabled flag (input-method
// mode) or the fake accessibility trust (tap mode).
#include <filesystem>
#include <string>

#include "drovanel/testing/temp_dir.h"

#include "AX.h"
#include "InputSourcePinner.h"
#include "fake/FailingFiles.h"
#include "fake/FakeAccessibility.h"
#include "fake/FakeInputSources.h"
#include "fake/FakeProcesses.h"
#include "fake/FakeWorkspace.h"
#include "fake/ManualLoop.h"
#include "linux/LinuxFiles.h"
#include "onboarding/TrustModel.h"

namespace Drovanel {

enum class Mode { inputMethod, tap };

inline const char* modeName(Mode m) { return m == Mode::inputMethod ? "input method" : "tap"; }

struct OnboardingFixture {
  explicit OnboardingFixture(DrovanelPlatform::MainLoop& loop) : loop(loop) {}

  DrovanelPlatform::MainLoop& loop;
  DrovanelPlatform::FakeInputSources sources;
  DrovanelPlatform::FakeAccessibility access;
  DrovanelPlatform::FakeWorkspace workspace;
  drovanel_testing::TempDir tmp;
  DrovanelPlatform::LinuxFiles disk;
  DrovanelPlatform::FailingFiles files{disk};
  DrovanelPlatform::FakeProcesses processes{loop};
  AX ax{access, workspace, sources};
  InputSourcePinner pinner{{sources, files, processes, workspace, loop},
                           IMEPaths::forLinux(std::filesystem::path(tmp.path()) / "share",
                                              std::filesystem::path(tmp.path()) / "data")};

  OnboardingServices services() { return {ax, pinner, loop}; }

  // The permission as the checks read it. The input method's source is
  // listed only once granted, so pressing the button registers and
  // enables nothing.
  void grant(Mode m, bool on) {
    if (m == Mode::tap) {
      access.trusted = on;
      return;
    }
    sources.sources.clear();
    if (on) sources.sources.push_back({sources.ids().ime, true});
  }

  // What one press in step 1 calls, as the fakes saw it.
  struct Calls {
    std::size_t registrations = 0;
    std::size_t settingsOpened = 0;
    int prompts = 0;
    bool operator==(const Calls&) const = default;
  };
  Calls calls() const {
    return {sources.registered.size(), workspace.openedURLs.size(), access.prompts};
  }
};

}  // namespace Drovanel
