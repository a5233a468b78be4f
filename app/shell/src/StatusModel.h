#pragma once
// What the status item and its menu show, as values. The shell writes
// them; the tray presenter turns them into the desktop's tray item.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "Accessibility.h"
#include "design/Lucide.h"

namespace Drovanel {

enum class DotColor { brand, grey };
enum class ImagePosition { imageOnly, imageLeading };

// The item's button: its size in points and whether its y axis points down.
struct StatusButton {
  double width = 32;
  double height = 22;
  bool flipped = true;
  bool operator==(const StatusButton&) const = default;
};

// One correction ring: drawn from the dot's frame, live from start (uptime)
// for ringDuration.
struct StatusRing {
  double start = 0;
  DrovanelPlatform::Rect frame;
  bool operator==(const StatusRing&) const = default;
};

struct StatusModel {
  static constexpr double plainLength = 32;
  static constexpr double letterLength = 49;
  static constexpr double imageWidth = 27;
  static constexpr double imageHeight = 18;
  static constexpr double dotSide = 6;
  static constexpr double ringDuration = 0.6;
  static constexpr double ringScale = 3.2;
  static constexpr double ringOpacity = 0.85;

  std::string accessibilityDescription = "드로";
  std::string title;  // "가", "A" or empty
  double length = plainLength;
  ImagePosition imagePosition = ImagePosition::imageOnly;
  std::optional<StatusButton> button = StatusButton{};
  bool dotHidden = false;
  DrovanelPlatform::Rect dotFrame;
  DotColor dotColor = DotColor::grey;
  bool appearsDisabled = false;
  std::string tooltip;
  std::vector<StatusRing> rings;
  bool operator==(const StatusModel&) const = default;
};

enum class MenuAction {
  none,
  showOnboarding,
  toggleEnabled,
  toggleCurrentApp,
  convertSelection,
  openSettings,
  quit,
};

struct KeyModifiers {
  bool control = false;
  bool option = false;
  bool command = false;
  bool operator==(const KeyModifiers&) const = default;
};

// The values of the statistics header.
struct MenuHeaderValues {
  std::int64_t count = 0;
  bool korean = false;
  bool on = false;
  bool operator==(const MenuHeaderValues&) const = default;
};

struct MenuItemModel {
  enum class Kind { header, action, separator };
  static constexpr double headerWidth = 250;
  static constexpr double headerHeight = 48;
  static constexpr double iconSize = 16;
  static constexpr double fontSize = 14;
  static constexpr const char* itemFace = "Pretendard-Medium";

  Kind kind = Kind::action;
  std::string title;
  MenuAction action = MenuAction::none;
  std::string keyEquivalent;
  KeyModifiers modifiers;
  std::optional<Lucide> icon;
  std::optional<bool> state;  // on or off; none carries no state
  std::optional<std::string> representedObject;
  bool enabled = true;
  // The face of the attributed title: itemFace, or empty for the system font.
  std::string face;
  std::optional<MenuHeaderValues> header;  // kind header only
  bool operator==(const MenuItemModel&) const = default;
};

struct MenuModel {
  std::vector<MenuItemModel> items;
  bool operator==(const MenuModel&) const = default;
};

}  // namespace Drovanel
