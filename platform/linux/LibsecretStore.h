#pragma once
// Secrets in the desktop's Secret Service (libsecret), default collection,
// attributes "service" and "account". Nothing is ever kept elsewhere: without
// a Secret Service, read finds nothing and save fails.
#include "SecretStore.h"

namespace DrovanelPlatform {

class LibsecretStore final : public SecretStore {
 public:
  std::optional<std::string> read(std::string_view service, std::string_view account) override;
  bool save(std::string_view service, std::string_view account, std::string_view secret) override;
  void remove(std::string_view service, std::string_view account) override;
};

}  // namespace DrovanelPlatform
