#pragma once
// The session token of the account service, kept in the desktop's secret
// store between runs and nowhere else.
#include <optional>
#include <string>
#include <string_view>

#include "SecretStore.h"

namespace DrovanelKit {

class TokenStore {
 public:
  TokenStore(DrovanelPlatform::SecretStore& secrets, std::string service,
             std::string account = "session")
      : secrets_(&secrets), service_(std::move(service)), account_(std::move(account)) {}

  const std::string& service() const { return service_; }
  const std::string& account() const { return account_; }

  // Nothing when there is no item, it cannot be read or is not UTF-8.
  std::optional<std::string> read() const { return secrets_->read(service_, account_); }
  // Replaces the item; false when the store refused it.
  bool save(std::string_view token) const { return secrets_->save(service_, account_, token); }
  // Removes the item; no item is no error.
  void remove() const { secrets_->remove(service_, account_); }

 private:
  DrovanelPlatform::SecretStore* secrets_;
  std::string service_;
  std::string account_;
};

}  // namespace DrovanelKit
