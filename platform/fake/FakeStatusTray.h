#pragma once
// A status tray for tests: every state and menu it is given, in order, and
// the host's side played by the test (opening the menu, clicking an item).
#include <optional>
#include <string_view>
#include <vector>

#include "StatusTray.h"

namespace DrovanelPlatform {

class FakeStatusTray final : public StatusTray {
 public:
  std::vector<TrayState> states;
  std::vector<std::vector<TrayMenuItem>> menus;
  bool hostPresent = true;

  void setHandlers(Handlers handlers) override { handlers_ = std::move(handlers); }
  // Records a state only when it differs from the last one.
  void setState(const TrayState& state) override;
  void setMenu(std::vector<TrayMenuItem> items) override { menus.push_back(std::move(items)); }
  bool registered() const override { return hostPresent; }

  // The host is about to show the menu; the last menu afterwards.
  const std::vector<TrayMenuItem>& open();
  // Clicks the item with this id, or the first of the last menu with this label.
  void click(int id);
  bool click(std::string_view label);

  const TrayState* last() const { return states.empty() ? nullptr : &states.back(); }
  const std::vector<TrayMenuItem>* lastMenu() const {
    return menus.empty() ? nullptr : &menus.back();
  }

 private:
  Handlers handlers_;
};

}  // namespace DrovanelPlatform
