#pragma once
// A login item for tests: its status set by the test, registration and
// removal that succeed into a chosen status or fail and change nothing.
#include "LoginItem.h"

namespace DrovanelPlatform {

class FakeLoginItem final : public LoginItem {
 public:
  Status current = notRegistered;
  // What a successful registration leaves (requiresApproval to make the
  // user approve it first).
  Status afterRegister = enabled;
  bool failRegister = false;
  bool failUnregister = false;
  int registerCalls = 0;
  int unregisterCalls = 0;

  Status status() const override { return current; }
  bool registerItem() override {
    ++registerCalls;
    if (failRegister) return false;
    current = afterRegister;
    return true;
  }
  bool unregisterItem() override {
    ++unregisterCalls;
    if (failUnregister) return false;
    current = notRegistered;
    return true;
  }
};

}  // namespace DrovanelPlatform
