/*
 * Ties each callback's registration to a movable handle and delivers change calls to the callbacks
 * still registered.
 */
#include "core/State.h"

#include <algorithm>

namespace DrovanelUI {

Subscription& Subscription::operator=(Subscription&& o) noexcept {
  if (this != &o) {
    // The old subscription must end before its cancel function is overwritten, or its callback
    // would stay registered.
    if (cancel_) cancel_();
    cancel_ = std::exchange(o.cancel_, {});
  }
  return *this;
}

Subscription::~Subscription() {
  if (cancel_) cancel_();
}

Observable::Observable() : subscribers_(std::make_shared<Subscribers>()) {}

Observable::~Observable() = default;

Subscription Observable::subscribe(std::function<void()> changed) {
  const std::uint64_t id = subscribers_->next++;
  subscribers_->list.emplace_back(id, std::move(changed));
  // A weak pointer lets the handle outlive the observable; cancelling then does nothing.
  std::weak_ptr<Subscribers> weak = subscribers_;
  return Subscription([weak, id] {
    if (auto s = weak.lock()) {
      std::erase_if(s->list, [id](const auto& e) { return e.first == id; });
    }
  });
}

void Observable::publish() {
  // A copy, so callbacks may subscribe and unsubscribe.
  const auto keep = subscribers_;
  // Callbacks added during this pass wait for the next publish, and keep holds the list even if a
  // callback destroys the observable.
  const auto list = keep->list;
  for (const auto& [id, fn] : list) {
    // An earlier callback may have dropped this one, so its id is looked up in the current list.
    const bool live = std::any_of(keep->list.begin(), keep->list.end(),
                                  [id = id](const auto& e) { return e.first == id; });
    if (live) fn();
  }
}

}  // namespace DrovanelUI
