#pragma once
// An in-process notification bus for tests, shared by several fake
// programs: each connects with its own main loop, and every post reaches
// the observers of every connection (its own included) on their loops.
#include <string>
#include <string_view>
#include <vector>

#include "MainLoop.h"
#include "NotificationBus.h"
#include "ObserverList.h"

namespace DrovanelPlatform {

class FakeNotificationBus {
 public:
  struct Posted {
    std::string name;
    NotificationInfo info;
    bool operator==(const Posted&) const = default;
  };

  class Connection final : public NotificationBus {
   public:
    Connection(FakeNotificationBus& bus, MainLoop& loop);
    ~Connection() override;
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;

    void post(std::string_view name, const NotificationInfo& info) override;
    ObserverToken observe(std::string name, Observer fn) override;
    void stopObserving(ObserverToken token) override;

   private:
    friend class FakeNotificationBus;
    FakeNotificationBus& bus_;
    MainLoop& loop_;
    ObserverList observers_;
  };

  FakeNotificationBus() = default;
  FakeNotificationBus(const FakeNotificationBus&) = delete;
  FakeNotificationBus& operator=(const FakeNotificationBus&) = delete;

  // Every notification posted through any connection, in order.
  const std::vector<Posted>& posted() const { return posted_; }

 private:
  std::vector<Connection*> connections_;
  std::vector<Posted> posted_;
};

}  // namespace DrovanelPlatform
