#pragma once
// Session notices from the bus: logind's PrepareForSleep(true) on the
// system bus (will sleep), org.freedesktop.ScreenSaver's ActiveChanged(true)
// on the session bus (screens asleep) and Lock of this process's logind
// session (session resigned). A signal counts only when its sender owns
// the service's name at that moment.
#include <memory>
#include <string>

#include "Log.h"
#include "SessionEvents.h"
#include "linux/GLibLoop.h"
#include "linux/SdBusSource.h"

namespace DrovanelPlatform {

struct SessionEventsOptions {
  BusAddress systemBus{BusAddress::Kind::system, {}};
  BusAddress sessionBus;
  // The logind session whose Lock counts, by its id (XDG_SESSION_ID);
  // empty for the session of this process, or when it is in none, the
  // user's display session.
  std::string sessionId;
};

class SdBusSessionEvents final : public SessionEvents {
 public:
  static constexpr const char* kLogin = "org.freedesktop.login1";
  static constexpr const char* kScreenSaver = "org.freedesktop.ScreenSaver";

  // A bus that cannot be joined logs one line; its notices never come.
  SdBusSessionEvents(GLibLoop& loop, Log& log, SessionEventsOptions options = {});
  ~SdBusSessionEvents() override;
  SdBusSessionEvents(const SdBusSessionEvents&) = delete;
  SdBusSessionEvents& operator=(const SdBusSessionEvents&) = delete;

  void onWillSleep(Handler fn) override;
  void onScreensDidSleep(Handler fn) override;
  void onSessionResigned(Handler fn) override;

  // True once the services' owners and the session have been looked up,
  // found or not.
  bool ready() const;

 private:
  struct Watch;
  std::unique_ptr<Watch> watch_;
};

}  // namespace DrovanelPlatform
