#include "fake/FakeNotificationBus.h"

#include <algorithm>

namespace DrovanelPlatform {

FakeNotificationBus::Connection::Connection(FakeNotificationBus& bus, MainLoop& loop)
    : bus_(bus), loop_(loop) {
  bus_.connections_.push_back(this);
}

FakeNotificationBus::Connection::~Connection() { std::erase(bus_.connections_, this); }

void FakeNotificationBus::Connection::post(std::string_view name, const NotificationInfo& info) {
  bus_.posted_.push_back(Posted{std::string(name), info});
  for (Connection* c : bus_.connections_) c->observers_.deliver(c->loop_, name, info);
}

ObserverToken FakeNotificationBus::Connection::observe(std::string name, Observer fn) {
  return observers_.add(std::move(name), std::move(fn));
}

void FakeNotificationBus::Connection::stopObserving(ObserverToken token) {
  observers_.remove(token);
}

}  // namespace DrovanelPlatform
