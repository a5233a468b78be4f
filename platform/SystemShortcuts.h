#pragma once
// The system's own keyboard shortcuts, as far as they can be read.
#include <cstdint>
#include <optional>
#include <vector>

namespace DrovanelPlatform {

struct SystemShortcut {
  bool enabled = false;
  std::optional<std::int64_t> keyCode;  // KeyMap's key-code space
  std::optional<std::int64_t>
      modifiers;  // 0x100 command, 0x200 shift, 0x800 option, 0x1000 control
};

class SystemShortcuts {
 public:
  virtual ~SystemShortcuts() = default;
  // Nothing when the list can't be read.
  virtual std::optional<std::vector<SystemShortcut>> list() = 0;
};

// Desktops that publish no such list.
class UnreadableShortcuts final : public SystemShortcuts {
 public:
  std::optional<std::vector<SystemShortcut>> list() override { return std::nullopt; }
};

}  // namespace DrovanelPlatform
