#include "AppPolicy.h"

#include "DefaultOffApps.h"

namespace DrovanelKit {

namespace {

template <typename Set>
void erase(Set& set, std::string_view key) {
  if (auto it = set.find(key); it != set.end()) set.erase(it);
}

}  // namespace

bool AppPolicy::isDisabled(std::optional<std::string_view> bundleID) const {
  if (!bundleID) return false;
  if (userDisabled.contains(*bundleID)) return true;
  if (Launchers::contains(*bundleID)) return true;
  if (DefaultOffApps::contains(*bundleID)) return !userEnabledOverrides.contains(*bundleID);
  return false;
}

void AppPolicy::setDisabled(bool disabled, std::string_view bundleID) {
  if (disabled) {
    userDisabled.emplace(bundleID);
    erase(userEnabledOverrides, bundleID);
    return;
  }
  erase(userDisabled, bundleID);
  if (DefaultOffApps::contains(bundleID)) userEnabledOverrides.emplace(bundleID);
}

}  // namespace DrovanelKit
