#pragma once
// Notices of the login session: the machine about to sleep, the screens
// going dark, the session locked. Each runs on the main loop.
#include <functional>

namespace DrovanelPlatform {

class SessionEvents {
 public:
  using Handler = std::function<void()>;

  virtual ~SessionEvents() = default;
  virtual void onWillSleep(Handler fn) = 0;
  virtual void onScreensDidSleep(Handler fn) = 0;
  virtual void onSessionResigned(Handler fn) = 0;
};

}  // namespace DrovanelPlatform
