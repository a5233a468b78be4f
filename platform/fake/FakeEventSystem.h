#pragma once
// The session's key stream in memory. Posts are recorded in order and run
// through the taps, newest tap first, as the user's keys do; what every tap
// passes reaches the sink (the focused app). Taps fail to be made, and
// events fail to be created, on demand. For one thread (a ManualLoop).
#include <functional>
#include <memory>
#include <vector>

#include "EventSystem.h"

namespace DrovanelPlatform {

class FakeEventSystem final : public EventSystem {
 public:
  FakeEventSystem();
  ~FakeEventSystem() override;

  bool failTaps = false;
  bool failSources = false;
  // The next this many makeKey calls fail.
  int failEvents = 0;
  // Every posted event, in order.
  std::vector<KeyEventValue> posts;
  // Every event that passed all taps, in order.
  std::vector<KeyEventValue> delivered;
  std::function<void(const KeyEventValue&)> sink;

  // The user presses a key: the event runs through the taps.
  void type(const KeyEventValue& event);
  // The system disables the newest live tap and tells its callback.
  void disableTap(KeyEventType reason = KeyEventType::tapDisabledByTimeout);
  // Live taps (made and not invalidated), and of them the enabled ones.
  int liveTaps() const;
  int enabledTaps() const;

  std::unique_ptr<EventTap> createTap(std::uint32_t mask, TapCallback callback) override;
  std::optional<EventSource> createSource(std::int64_t userData) override;
  std::optional<KeyEventValue> makeKey(const std::optional<EventSource>& source,
                                       std::uint16_t keyCode, bool down) override;
  void post(const KeyEventValue& event) override;

  struct Tap;

 private:
  void run(KeyEventValue event);
  std::vector<std::shared_ptr<Tap>> taps_;
};

}  // namespace DrovanelPlatform
