#pragma once
// The observers of one program's notification bus, by name. Main thread.
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <utility>

#include "MainLoop.h"
#include "NotificationBus.h"

namespace DrovanelPlatform {

class ObserverList {
 public:
  ObserverList() : state_(std::make_shared<State>()) {}

  ObserverToken add(std::string name, NotificationBus::Observer fn);
  void remove(ObserverToken token);
  bool observes(std::string_view name) const;
  // Posts to loop one call per observer of name; an observer removed before
  // its call runs is not called.
  void deliver(MainLoop& loop, std::string_view name, const NotificationInfo& info) const;

 private:
  struct State {
    std::uint64_t next = 1;
    std::map<std::uint64_t, std::pair<std::string, NotificationBus::Observer>> entries;
  };
  std::shared_ptr<State> state_;
};

}  // namespace DrovanelPlatform
