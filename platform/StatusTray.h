#pragma once
// The companion's item in the desktop's status area and its menu. The
// menu is rebuilt by its owner each time it is about to open.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace DrovanelPlatform {

// Premultiplied ARGB32, one 32-bit word per pixel, rows top down.
struct TrayPixmap {
  int width = 0;
  int height = 0;
  std::vector<std::uint32_t> argb;
  bool operator==(const TrayPixmap&) const = default;
};

struct TrayState {
  std::string title;    // the item's name
  std::string label;    // text shown beside the icon; empty for none
  std::string tooltip;  // the tooltip's title
  TrayPixmap icon;
  bool operator==(const TrayState&) const = default;
};

struct TrayMenuItem {
  enum class Kind { action, separator, header };
  Kind kind = Kind::action;
  int id = 0;  // > 0, unique in one menu
  std::string label;
  bool enabled = true;
  std::optional<bool> toggleOn;  // a check item when set
  // Modifier names then the key, as DBusMenu writes them: {"Control", "Alt", "w"}.
  std::vector<std::string> shortcut;
  std::vector<std::uint8_t> iconPNG;
  bool operator==(const TrayMenuItem&) const = default;
};

class StatusTray {
 public:
  struct Handlers {
    std::function<void()> aboutToShow;  // rebuild the menu now
    std::function<void(int id)> activated;
  };

  virtual ~StatusTray() = default;
  virtual void setHandlers(Handlers handlers) = 0;
  // Announces only what changed.
  virtual void setState(const TrayState& state) = 0;
  virtual void setMenu(std::vector<TrayMenuItem> items) = 0;
  // Shown by a status-area host now.
  virtual bool registered() const = 0;
};

}  // namespace DrovanelPlatform
