#pragma once
// Secure input switched on and off by the test.
#include "SecureInput.h"

namespace DrovanelPlatform {

class FakeSecureInput final : public SecureInput {
 public:
  bool enabled() const override { return on_; }
  void set(bool on) { on_ = on; }

 private:
  bool on_ = false;
};

}  // namespace DrovanelPlatform
