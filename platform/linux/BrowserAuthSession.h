#pragma once
// The browser sign-in on the desktop: the start address opened in the
// user's browser by xdg-open, and the return address taken from the
// hand-off (SdBusAuthReceiver). No sheet can be closed here, so cancel()
// and a time-out end a waiting session as a cancelled login. Main thread.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "Clock.h"
#include "MainLoop.h"
#include "WebAuthSession.h"

namespace DrovanelPlatform {

class BrowserAuthSession final : public WebAuthSession {
 public:
  static constexpr Duration kTimeout{600};

  // opener: the program and its first arguments; the address is added as
  // the last argument. Spawned directly, never through a shell.
  explicit BrowserAuthSession(MainLoop& loop, std::vector<std::string> opener = {"xdg-open"},
                              Duration timeout = kTimeout);
  ~BrowserAuthSession() override;
  BrowserAuthSession(const BrowserAuthSession&) = delete;
  BrowserAuthSession& operator=(const BrowserAuthSession&) = delete;

  // https with a host, or http on the loopback host; false for any other
  // address or when the opener cannot be spawned.
  bool start(std::string url, std::string callbackScheme, Completion completion) override;
  void setPresentationAnchor(std::shared_ptr<const AuthAnchor> anchor) override;
  void cancel() override;

  // Takes an address of the session's scheme, at most a few KiB, while a
  // session waits; the first completes it. False when it was not taken.
  bool handOff(std::string_view address);

  static bool openable(std::string_view url);

 private:
  struct State;
  std::shared_ptr<State> state_;
};

}  // namespace DrovanelPlatform
