#pragma once
// The system's shortcut list as a test sets it; absent means unreadable.
#include "SystemShortcuts.h"

namespace DrovanelPlatform {

class FakeSystemShortcuts final : public SystemShortcuts {
 public:
  std::optional<std::vector<SystemShortcut>> shortcuts = std::vector<SystemShortcut>{};
  std::optional<std::vector<SystemShortcut>> list() override { return shortcuts; }
};

}  // namespace DrovanelPlatform
