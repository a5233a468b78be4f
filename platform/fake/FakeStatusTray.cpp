/*
 * Records what the program shows and plays the host by calling the program's handlers back
 * synchronously; label clicks and opening work on the newest menu.
 */
#include "fake/FakeStatusTray.h"

namespace DrovanelPlatform {

void FakeStatusTray::setState(const TrayState& state) {
  if (!states.empty() && states.back() == state) return;
  states.push_back(state);
}

const std::vector<TrayMenuItem>& FakeStatusTray::open() {
  // Runs before menus is read, so a menu set from this handler is the one returned.
  if (handlers_.aboutToShow) handlers_.aboutToShow();
  static const std::vector<TrayMenuItem> none;
  return menus.empty() ? none : menus.back();
}

void FakeStatusTray::click(int id) {
  if (handlers_.activated) handlers_.activated(id);
}

bool FakeStatusTray::click(std::string_view label) {
  if (menus.empty()) return false;
  for (auto& item : menus.back())
    if (item.label == label) {
      click(item.id);
      return true;
    }
  return false;
}

}  // namespace DrovanelPlatform
