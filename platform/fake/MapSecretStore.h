/*
 * Stores each secret under its service and account together, so one account name under two
 * services has two entries. Read, save and remove all check available first; switching it off
 * keeps the entries, and they can be read again once it is back on.
 */
#pragma once
// Secrets for tests, in memory. available = false plays a desktop without
// a secret service.
#include <map>
#include <utility>

#include "SecretStore.h"

namespace DrovanelPlatform {

class MapSecretStore final : public SecretStore {
 public:
  using Key = std::pair<std::string, std::string>;

  std::optional<std::string> read(std::string_view service, std::string_view account) override {
    if (!available) return std::nullopt;
    auto it = items_.find(Key(service, account));
    if (it == items_.end()) return std::nullopt;
    return it->second;
  }
  bool save(std::string_view service, std::string_view account, std::string_view secret) override {
    if (!available) return false;
    // Saving to an existing key replaces its secret.
    items_[Key(service, account)] = std::string(secret);
    return true;
  }
  void remove(std::string_view service, std::string_view account) override {
    if (available) items_.erase(Key(service, account));
  }

  // Shows the entries even while available is false.
  const std::map<Key, std::string>& items() const { return items_; }

  bool available = true;

 private:
  std::map<Key, std::string> items_;
};

}  // namespace DrovanelPlatform
