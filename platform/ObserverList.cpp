#include "ObserverList.h"

namespace DrovanelPlatform {

ObserverToken ObserverList::add(std::string name, NotificationBus::Observer fn) {
  const std::uint64_t id = state_->next++;
  state_->entries.emplace(id, std::pair{std::move(name), std::move(fn)});
  return ObserverToken(id);
}

void ObserverList::remove(ObserverToken token) { state_->entries.erase(token.id()); }

bool ObserverList::observes(std::string_view name) const {
  for (const auto& [id, entry] : state_->entries) {
    if (entry.first == name) return true;
  }
  return false;
}

void ObserverList::deliver(MainLoop& loop, std::string_view name,
                           const NotificationInfo& info) const {
  for (const auto& [id, entry] : state_->entries) {
    if (entry.first != name) continue;
    loop.post([weak = std::weak_ptr<State>(state_), id = id, info] {
      std::shared_ptr<State> state = weak.lock();
      if (!state) return;
      auto it = state->entries.find(id);
      if (it == state->entries.end()) return;
      NotificationBus::Observer fn = it->second.second;
      fn(info);
    });
  }
}

}  // namespace DrovanelPlatform
