/*
 * Keeps one handler list per notice and runs a list synchronously, in registration order, on the
 * caller's thread when the test fires that notice. Handlers are never dropped, so whatever they
 * capture must outlive the last notice fired.
 */
#pragma once
// Session notices for tests: the test fires each one.
#include <vector>

#include "SessionEvents.h"

namespace DrovanelPlatform {

class FakeSessionEvents final : public SessionEvents {
 public:
  void onWillSleep(Handler fn) override { sleep_.push_back(std::move(fn)); }
  void onScreensDidSleep(Handler fn) override { screens_.push_back(std::move(fn)); }
  void onSessionResigned(Handler fn) override { resigned_.push_back(std::move(fn)); }

  void willSleep() { fire(sleep_); }
  void screensDidSleep() { fire(screens_); }
  void sessionResigned() { fire(resigned_); }
  // Counts registrations, not objects: one listener registered for sleep and for resign adds 2.
  int observers() const {
    return static_cast<int>(sleep_.size() + screens_.size() + resigned_.size());
  }

 private:
  static void fire(const std::vector<Handler>& handlers) {
    for (auto& fn : handlers) fn();
  }
  std::vector<Handler> sleep_, screens_, resigned_;
};

}  // namespace DrovanelPlatform
