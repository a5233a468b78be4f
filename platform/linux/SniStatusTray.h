#pragma once
// The status item as a StatusNotifierItem on the session bus, its menu a
// com.canonical.dbusmenu object. The item registers with the desktop's
// StatusNotifierWatcher now, or as soon as one appears; without a watcher
// nothing shows it.
#include <memory>
#include <string>
#include <vector>

#include "Log.h"
#include "StatusTray.h"
#include "linux/GLibLoop.h"
#include "linux/SdBusSource.h"

namespace DrovanelPlatform {

struct SniTrayOptions {
  std::string id = "drovanel";  // the item's Id
  BusAddress bus;               // the session bus unless set
};

class SniStatusTray final : public StatusTray {
 public:
  static constexpr const char* kItemPath = "/StatusNotifierItem";
  static constexpr const char* kMenuPath = "/MenuBar";
  static constexpr const char* kWatcher = "org.kde.StatusNotifierWatcher";

  // Without a bus it logs one line and shows nothing.
  SniStatusTray(GLibLoop& loop, Log& log, SniTrayOptions options = {});
  ~SniStatusTray() override;
  SniStatusTray(const SniStatusTray&) = delete;
  SniStatusTray& operator=(const SniStatusTray&) = delete;

  void setHandlers(Handlers handlers) override;
  void setState(const TrayState& state) override;
  void setMenu(std::vector<TrayMenuItem> items) override;
  bool registered() const override;

  bool connected() const;
  // "org.kde.StatusNotifierItem-<pid>-<n>"; empty without a bus.
  const std::string& busName() const;

 private:
  struct Item;
  std::unique_ptr<Item> item_;
};

}  // namespace DrovanelPlatform
