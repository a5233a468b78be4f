#pragma once
// Notifications between the programs: a name and a small map of values,
// delivered to every observer of the name, in every program, on its main
// loop.
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "PlainValue.h"

namespace DrovanelPlatform {

using NotificationValue = PlainValue;
using NotificationInfo = PlainMap;

class ObserverToken {
 public:
  ObserverToken() = default;
  explicit ObserverToken(std::uint64_t id) : id_(id) {}
  std::uint64_t id() const { return id_; }
  bool operator==(const ObserverToken&) const = default;

 private:
  std::uint64_t id_ = 0;  // 0: observes nothing
};

class NotificationBus {
 public:
  using Observer = std::function<void(const NotificationInfo&)>;

  virtual ~NotificationBus() = default;
  virtual void post(std::string_view name, const NotificationInfo& info) = 0;
  // fn runs on the main loop for every notification of name, the program's
  // own included, until stopObserving.
  virtual ObserverToken observe(std::string name, Observer fn) = 0;
  virtual void stopObserving(ObserverToken token) = 0;
};

}  // namespace DrovanelPlatform
