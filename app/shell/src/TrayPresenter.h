#pragma once
// Shows the shell's status and menu values as the desktop's tray item: the
// brand template tinted, the state dot at its frame and colour, correction
// rings as icon frames while they live, and the menu with Lucide icons as
// PNG. The header, which a tray menu cannot host as a view, becomes a
// disabled item labelled with its texts.
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "MainLoop.h"
#include "StatusModel.h"
#include "StatusTray.h"
#include "render/Text.h"

namespace Drovanel {

class TrayPresenter {
 public:
  struct Options {
    double scale = 1;                   // icon pixels per point
    std::uint32_t tint = 0xFFFFFF;      // the template mark's colour
    std::uint32_t iconTint = 0x6A7080;  // the menu icons' colour
    double frameInterval = 0.05;        // at most one ring frame per interval
  };

  static constexpr const char* itemTitle = "드로";
  static constexpr std::uint32_t brand = 0x3D5AFE;
  static constexpr std::uint32_t grey = 0x8E8E93;

  // text draws the mark's letter and the icons; may be null (then none).
  TrayPresenter(DrovanelPlatform::StatusTray& tray, DrovanelPlatform::MainLoop& loop,
                DrovanelUI::TextEngine* text, Options options);
  ~TrayPresenter();
  TrayPresenter(const TrayPresenter&) = delete;
  TrayPresenter& operator=(const TrayPresenter&) = delete;

  std::function<void()> onAboutToShow;
  // The menu item at this index was chosen.
  std::function<void(std::size_t index)> onActivate;

  void show(const StatusModel& model);
  void showMenu(const MenuModel& menu);
  bool animating() const { return frames_.has_value(); }

  // The tray state of model at uptime now (rings by their age).
  DrovanelPlatform::TrayState state(const StatusModel& model, double now) const;
  // "1.2만 아낀 한/영 키 · 가": the count, the caption and the chip.
  static std::string headerLabel(const MenuHeaderValues& values);
  // Modifier names then the key: {"Control", "Alt", "space"}.
  static std::vector<std::string> shortcut(const MenuItemModel& item);

 private:
  DrovanelPlatform::TrayPixmap icon(const StatusModel& model, double now) const;
  const std::vector<std::uint8_t>& iconPNG(Lucide icon);
  void frame();

  DrovanelPlatform::StatusTray& tray_;
  DrovanelPlatform::MainLoop& loop_;
  DrovanelUI::TextEngine* text_;
  Options options_;
  std::optional<StatusModel> model_;
  std::optional<DrovanelPlatform::Timer> frames_;
  std::map<std::uint32_t, std::vector<std::uint8_t>> pngs_;
  std::size_t menuSize_ = 0;
};

}  // namespace Drovanel
