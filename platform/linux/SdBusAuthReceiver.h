#pragma once
// The companion's end of the sign-in hand-off: owns the companion's bus
// name on the session bus and passes each address that a process of the
// same user hands over to a function on the main loop.
#include <functional>
#include <memory>
#include <string_view>

#include "Log.h"
#include "linux/GLibLoop.h"

namespace DrovanelPlatform {

class SdBusAuthReceiver {
 public:
  // True when the address was taken.
  using HandOff = std::function<bool(std::string_view address)>;

  // Without a session bus, or when another process owns the name, it logs
  // one line and receives nothing.
  SdBusAuthReceiver(GLibLoop& loop, Log& log, HandOff handOff);
  ~SdBusAuthReceiver();
  SdBusAuthReceiver(const SdBusAuthReceiver&) = delete;
  SdBusAuthReceiver& operator=(const SdBusAuthReceiver&) = delete;

  bool owned() const;

 private:
  struct Bus;
  std::unique_ptr<Bus> bus_;
};

}  // namespace DrovanelPlatform
