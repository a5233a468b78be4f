#pragma once
// Notifications between the programs as signals on the session bus:
// path /app/quillnest/drovanel, interface
// app.quillnest.drovanel.Notifications, member Notify, arguments
// (s name, a{sv} info). Names travel as an argument because they hold '-'.
// Signals of another signature are dropped, and so are info values other
// than bool, number and string.
#include <memory>
#include <string>
#include <string_view>

#include "Log.h"
#include "NotificationBus.h"
#include "linux/GLibLoop.h"

namespace DrovanelPlatform {

class SdBusNotifications final : public NotificationBus {
 public:
  static constexpr const char* kPath = "/app/quillnest/drovanel";
  static constexpr const char* kInterface = "app.quillnest.drovanel.Notifications";
  static constexpr const char* kMember = "Notify";

  // Joins the session bus and serves it from loop's context. Without a
  // session bus it logs one line, and post and observe do nothing.
  SdBusNotifications(GLibLoop& loop, Log& log);
  ~SdBusNotifications() override;
  SdBusNotifications(const SdBusNotifications&) = delete;
  SdBusNotifications& operator=(const SdBusNotifications&) = delete;

  bool connected() const;

  void post(std::string_view name, const NotificationInfo& info) override;
  ObserverToken observe(std::string name, Observer fn) override;
  void stopObserving(ObserverToken token) override;

 private:
  struct Bus;
  std::unique_ptr<Bus> bus_;
};

}  // namespace DrovanelPlatform
