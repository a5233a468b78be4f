#pragma once
// Secrets kept by the desktop's secret service, one per service and account.
#include <optional>
#include <string>
#include <string_view>

namespace DrovanelPlatform {

class SecretStore {
 public:
  virtual ~SecretStore() = default;
  // The secret; nothing when there is none, it is not UTF-8 or the store fails.
  virtual std::optional<std::string> read(std::string_view service, std::string_view account) = 0;
  // Replaces the secret; false when it could not be stored.
  virtual bool save(std::string_view service, std::string_view account,
                    std::string_view secret) = 0;
  // Removes the secret if there is one.
  virtual void remove(std::string_view service, std::string_view account) = 0;
};

}  // namespace DrovanelPlatform
