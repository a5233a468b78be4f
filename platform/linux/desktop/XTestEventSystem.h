#pragma once
// Synthetic keys on X11 through XTest. X offers no tap that can hold or
// drop a key (XRecord and XInput 2 only watch), so no tap can be made.
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "EventSystem.h"

typedef struct _XDisplay Display;

namespace DrovanelPlatform {

class XTestEventSystem final : public EventSystem {
 public:
  // Its own connection; nothing without a display or XTest.
  static std::unique_ptr<XTestEventSystem> open(const std::string& display = {});
  ~XTestEventSystem() override;

  std::unique_ptr<EventTap> createTap(std::uint32_t mask, TapCallback callback) override;
  std::optional<EventSource> createSource(std::int64_t userData) override;
  std::optional<KeyEventValue> makeKey(const std::optional<EventSource>& source,
                                       std::uint16_t keyCode, bool down) override;
  // Key codes through the keymap, command as Control; each character of
  // the text on a spare key code bound to its keysym, unbound after.
  void post(const KeyEventValue& event) override;

 private:
  XTestEventSystem(Display* display, std::vector<unsigned char> spare);
  void key(unsigned keysym, bool down);
  void typeText(const std::u16string& text);
  std::mutex mutex_;
  Display* display_;
  std::vector<unsigned char> spare_;  // key codes with no keysym
};

}  // namespace DrovanelPlatform
