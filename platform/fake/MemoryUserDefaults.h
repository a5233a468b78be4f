#pragma once
// User defaults in memory only, for tests.
#include <utility>

#include "UserDefaults.h"

namespace DrovanelPlatform {

class MemoryUserDefaults final : public UserDefaults {
 public:
  explicit MemoryUserDefaults(PlainMap values = {}) : UserDefaults(std::move(values)) {}

 private:
  bool store(const PlainMap&) override { return true; }
};

}  // namespace DrovanelPlatform
