#pragma once
// Plain callbacks by token, called in the order they were added; a
// callback may remove itself or others while they are being called.
#include <cstdint>
#include <functional>
#include <map>

#include "NotificationBus.h"

namespace DrovanelPlatform {

class CallbackList {
 public:
  using Callback = std::function<void()>;

  ObserverToken add(Callback fn) {
    entries_[next_] = std::move(fn);
    return ObserverToken(next_++);
  }
  void remove(ObserverToken token) { entries_.erase(token.id()); }
  void callAll() const {
    auto copy = entries_;
    for (auto& [id, fn] : copy)
      if (entries_.contains(id)) fn();
  }

 private:
  std::uint64_t next_ = 1;
  std::map<std::uint64_t, Callback> entries_;
};

}  // namespace DrovanelPlatform
